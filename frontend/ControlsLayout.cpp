#include "frontend/ControlsLayout.h"

#include <algorithm>

#include "platform/core/Log.h"

void ControlsLayout::awake() {
    placed_.clear();
    for (const auto& child : gameObject().children())
        if (engine::RectLayout* r = child->getComponent<engine::RectLayout>())
            placed_.push_back({engine::refTo(r), r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition});
}

void ControlsLayout::Apply(float size, bool mirrored) {
    size_ = size;
    mirrored_ = mirrored;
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
