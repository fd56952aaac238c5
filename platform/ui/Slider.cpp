/*
 * Keeps a value inside its range and shows it through the fill and handle anchors. Setters and
 * drags all end in apply, which clamps, stores, updates the look and then calls the handlers.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/UiLayout.h"

namespace engine {

void Slider::setMinValue(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    // Applying the old value again pulls it into the new range: lowering the maximum from 200 to
    // 100 turns 150 into 100 and counts as a change.
    apply(value_);
}

void Slider::setMaxValue(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    apply(value_);
}

void Slider::setValue(float v) {
    if (std::isnan(v)) {
        log::warnOnce("Slider.nan", "a slider was given NaN; its value stays");
        return;
    }
    apply(v);
}

float Slider::normalizedValue() const {
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // Avoids dividing by zero when both ends are equal.
    if (hi - lo <= 0.0f) return 0.0f;
    return (value_ - lo) / (hi - lo);
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    apply(lo + (hi - lo) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::apply(float v) {
    const float next = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    const bool changed = next != value_;
    value_ = next;
    // Runs even when the value is unchanged, since a new range moves its fraction, and before the
    // handlers, so they find the bar up to date.
    showValue();
    if (changed && isActiveAndEnabled()) invokeAll(onValueChanged);
}

void Slider::showValue() {
    const float t = normalizedValue();
    if (RectLayout* fill = fillRect.get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectLayout* handle = handleRect.get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::dragTo(glm::vec2 screenPoint) {
    const auto rect = UiLayout::screenRect(gameObject());
    if (!rect || rect->width() <= 0.0f) return;
    setNormalizedValue((screenPoint.x - rect->min.x) / rect->width());
}

bool Slider::pointerDown(glm::vec2 screenPoint) {
    if (!acceptsInput()) return false;
    dragging_ = true;
    dragTo(screenPoint);
    return true;
}

void Slider::pointerDrag(glm::vec2 screenPoint) {
    if (dragging_ && acceptsInput()) dragTo(screenPoint);
}

void Slider::pointerUp(glm::vec2 screenPoint, bool) {
    // The release point counts as a last drag, unless the control stopped taking input during the
    // hold.
    if (dragging_ && acceptsInput()) dragTo(screenPoint);
    dragging_ = false;
}

}  // namespace engine
