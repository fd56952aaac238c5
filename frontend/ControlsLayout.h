// frontend/ControlsLayout.h — the on-screen controls' size and side, as the player set them.
//
// On the object holding the controls (every direct child with a RectLayout is one). It keeps the
// layout the scene gave them and lays them out again from it: `size` scales each control and its
// distance from its corner alike, so the cluster grows from the screen's corners without the
// controls running into each other; `mirrored` swaps left and right (the stick under the right
// thumb, the pedals under the left). Controls listed in pairs in `swapWhenMirrored` trade places
// first, so a pair that reads left to right ("<" then ">") still does on the other side.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/RectLayout.h"

class ControlsLayout : public engine::Component {
    REFLECTED(ControlsLayout);

public:
    std::vector<engine::Ref<engine::GameObject>> swapWhenMirrored;

    void awake() override;
    void Apply(float size, bool mirrored);

    float size() const { return size_; }
    bool mirrored() const { return mirrored_; }

private:
    struct Placed {
        engine::Ref<engine::RectLayout> rect;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    };
    std::vector<Placed> placed_;
    float size_ = 1.0f;
    bool mirrored_ = false;
};
REFLECT(ControlsLayout, FIELD(swapWhenMirrored), OPERATION(Apply))
