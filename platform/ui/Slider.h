// platform/ui/Slider.h — a bar showing a value between a minimum and a maximum (health, time
// left, a vehicle's stats), draggable when interactable.
//
// The value is always within the range: a value written below the minimum reads back as the
// minimum (a countdown's last frame below zero shows an empty bar; health below 0 likewise),
// above the maximum as the maximum. Changing the range pulls the value back inside it. A
// range given upside down (max below min) counts from the smaller to the larger. NaN is
// refused (the value stays).
// onValueChanged is called after every real change while the slider is shown and enabled,
// including changes made by code; it is not called while a scene is being built.
// `fillRect` (the bar) and `handleRect` (the knob), when set, follow the value: the fill's
// right anchor and the handle's anchors move to the value's fraction of the slider.
#pragma once

#include <vector>

#include "platform/core/CallBinding.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
public:
    std::vector<CallBinding> onValueChanged;
    Ref<RectLayout> fillRect;
    Ref<RectLayout> handleRect;

    float minValue() const { return min_; }
    void setMinValue(float v);
    float maxValue() const { return max_; }
    void setMaxValue(float v);
    float value() const { return value_; }
    void setValue(float v);
    // 0 at the minimum, 1 at the maximum (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    bool isPressed() const override { return dragging_; }
    bool pointerDown(glm::vec2 screenPoint) override;
    void pointerDrag(glm::vec2 screenPoint) override;
    void pointerUp(glm::vec2 screenPoint, bool over) override;
    void pointerCancel() override { dragging_ = false; }

    void start() override { showValue(); }

private:
    void apply(float v);
    void showValue();
    void dragTo(glm::vec2 screenPoint);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool dragging_ = false;
};
REFLECT(Slider, BASE(Selectable), PROPERTY(minValue, minValue, setMinValue), PROPERTY(maxValue, maxValue, setMaxValue),
        PROPERTY(value, value, setValue), FIELD(onValueChanged), FIELD(fillRect), FIELD(handleRect))

}  // namespace engine
