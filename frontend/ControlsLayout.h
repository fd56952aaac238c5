// frontend/ControlsLayout.h — the on-screen controls' size and side, as the player set them.
//
// On the object holding the controls (every direct child with a RectLayout is one). It keeps the
// layout the scene gave them and lays them out again from it: `size` scales each control and its
// distance from its corner alike, so the cluster grows from the screen's corners without the
// controls running into each other; `mirrored` swaps left and right (the stick under the right
// thumb, the pedals under the left). Controls listed in pairs in `swapWhenMirrored` trade places
// first, so a pair that reads left to right ("<" then ">") still does on the other side.
// A size that would run a control of the left corner into one of the right corner at the same
// height on this screen is held to the largest that leaves `gap` between them (never below the
// scene's own size); a resized screen lays them out again.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/RectLayout.h"

class ControlsLayout : public engine::Component {
    REFLECTED(ControlsLayout);

public:
    std::vector<engine::Ref<engine::GameObject>> swapWhenMirrored;
    float gap = 30.0f;  // reference pixels

    void awake() override;
    void update() override;
    void Apply(float size, bool mirrored);

    float size() const { return size_; }  // as laid out, after the fit to the screen
    bool mirrored() const { return mirrored_; }

private:
    struct Placed {
        engine::Ref<engine::RectLayout> rect;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    };
    // The screen's width in the canvas's reference pixels (0 without a canvas).
    float referenceWidth() const;
    // The largest size at which the two corners' controls keep `gap` apart across `width`.
    float widestFit(float width) const;

    std::vector<Placed> placed_;
    float asked_ = 1.0f;
    float size_ = 1.0f;
    bool mirrored_ = false;
    float laidOutWidth_ = 0.0f;
};
REFLECT(ControlsLayout, FIELD(swapWhenMirrored), FIELD(gap), OPERATION(Apply))
