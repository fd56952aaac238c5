/*
 * Takes a snapshot of the child controls' layout in awake, and computes every later layout from
 * that snapshot, so repeated calls to Apply never compound scale or mirroring. Apply limits the
 * requested size through widestFit, swaps listed pairs, then scales, mirrors and writes the result
 * to the controls. update calls Apply again when the reference width changes, so awake must have
 * filled the snapshot first.
 */
#include "frontend/ControlsLayout.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

void ControlsLayout::awake() {
    placed_.clear();
    for (const auto& child : gameObject().children())
        if (engine::RectLayout* r = child->getComponent<engine::RectLayout>())
            placed_.push_back({engine::refTo(r), r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition});
}

float ControlsLayout::referenceWidth() const {
    for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
        if (const engine::Canvas* canvas = o->getComponent<engine::Canvas>())
            return canvas->scaleFactor() > 0 ? static_cast<float>(engine::Screen::width()) / canvas->scaleFactor() : 0.0f;
    return 0.0f;
}

float ControlsLayout::widestFit(float width) const {
    // How far in from its corner each control reaches, and the band of height it covers there;
    // both grow with the size alike, so two controls of the opposite corners meet only if their
    // bands overlap, and then when their reaches fill the width.
    struct Reach {
        float in, low, high, anchorY;
    };
    std::vector<Reach> left, right;
    for (const Placed& p : placed_) {
        const engine::RectLayout* r = p.rect.get();
        if (!r || p.anchorMin.x != p.anchorMax.x || p.anchorMin.y != p.anchorMax.y) continue;
        const glm::vec2 size = r->sizeDelta;
        const float low = p.anchoredPosition.y - p.pivot.y * size.y, high = low + size.y;
        // Only controls anchored to a side edge count; for the right edge x runs negative inwards,
        // so position -40, pivot 1 and width 200 reach 240 in.
        if (p.anchorMin.x == 0.0f) left.push_back({p.anchoredPosition.x + (1.0f - p.pivot.x) * size.x, low, high, p.anchorMin.y});
        if (p.anchorMin.x == 1.0f) right.push_back({-p.anchoredPosition.x + p.pivot.x * size.x, low, high, p.anchorMin.y});
    }
    // Stays this large when no two controls can meet, which leaves the size unlimited.
    float fit = 1e9f;
    for (const Reach& a : left)
        for (const Reach& b : right) {
            // Bands are comparable only from the same vertical anchor; with different anchors the
            // pair is treated as able to meet.
            const bool apart = a.anchorY == b.anchorY && (a.high <= b.low || b.high <= a.low);
            if (!apart && a.in + b.in > 0.0f) fit = std::min(fit, (width - gap) / (a.in + b.in));
        }
    return fit;
}

void ControlsLayout::update() {
    if (placed_.empty()) return;
    // Passes the requested size, not the fitted one, so controls held back on a narrow screen grow
    // again on a wider one.
    if (const float width = referenceWidth(); width != laidOutWidth_) Apply(asked_, mirrored_);
}

void ControlsLayout::Apply(float size, bool mirrored) {
    asked_ = size;
    mirrored_ = mirrored;
    laidOutWidth_ = referenceWidth();
    // With 1.5 asked, a fit of 1.2 gives 1.2 and a fit of 0.8 gives 1; an asked 0.7 is never
    // reduced further.
    if (laidOutWidth_ > 0.0f) size = std::max(std::min(size, widestFit(laidOutWidth_)), std::min(size, 1.0f));
    size_ = size;
    // Where each control goes: its own place, or its partner's when the sides swap.
    std::vector<Placed> places = placed_;
    if (swapWhenMirrored.size() % 2 != 0)
        engine::log::warn("ControlsLayout: " + gameObject().path() + " lists an odd number of controls to swap; the last is left alone");
    if (mirrored) {
        auto indexOf = [&](const engine::Ref<engine::GameObject>& o) {
            for (size_t i = 0; i < placed_.size(); ++i)
                if (placed_[i].rect && o && &placed_[i].rect->gameObject() == o.get()) return static_cast<int>(i);
            return -1;
        };
        for (size_t k = 0; k + 1 < swapWhenMirrored.size(); k += 2) {
            const int a = indexOf(swapWhenMirrored[k]), b = indexOf(swapWhenMirrored[k + 1]);
            if (a < 0 || b < 0) continue;
            // The rect stays out of the swap, so each entry still writes to its own control.
            std::swap(places[a].anchorMin, places[b].anchorMin);
            std::swap(places[a].anchorMax, places[b].anchorMax);
            std::swap(places[a].pivot, places[b].pivot);
            std::swap(places[a].anchoredPosition, places[b].anchoredPosition);
        }
    }
    for (size_t i = 0; i < placed_.size(); ++i) {
        engine::RectLayout* r = placed_[i].rect.get();
        if (!r) continue;
        Placed p = places[i];
        p.anchoredPosition *= size;
        if (mirrored) {
            // Min and max trade roles to stay ordered: anchors 0.2 to 0.5 become 0.5 to 0.8.
            p = {p.rect, {1.0f - p.anchorMax.x, p.anchorMin.y}, {1.0f - p.anchorMin.x, p.anchorMax.y},
                 {1.0f - p.pivot.x, p.pivot.y}, {-p.anchoredPosition.x, p.anchoredPosition.y}};
        }
        r->anchorMin = p.anchorMin;
        r->anchorMax = p.anchorMax;
        r->pivot = p.pivot;
        r->anchoredPosition = p.anchoredPosition;
        r->transform().localScale = {size, size, 1.0f};
    }
}
