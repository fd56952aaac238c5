// platform/ui/Canvas.h — the root of a screen layout: widgets below it are placed on the screen.
//
// Layouts are designed for `referenceResolution` and scaled to the real screen: with
// matchWidthOrHeight = 1 (the default) the scale follows the screen height, so a 1280×720
// layout on a 2400×1080 phone is 1.5 times as big and 1600 reference pixels wide; widgets
// anchored to the right edge stay at the right edge. 0 follows the width; values between
// blend the two (geometrically).
// Canvases with a higher sortOrder draw over (and take touches before) lower ones; equal
// ones in scene order. A canvas lives on a root object; its own transform is held at the
// origin. A canvas below another canvas is an ordinary part of the outer one.
//
// Each frame, after the updates, the UI routes pointer and touches to the widgets (see
// UiSystem.h); before rendering it lays out every canvas. The first canvas update of a world
// installs these two frame hooks.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Vec2Traits.h"

namespace engine {

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 1.0f;
    int sortOrder = 0;

    // Screen pixels per reference pixel.
    float scaleFactor() const;
    // The whole screen.
    ScreenRect screenRect() const;
    // Lays out every widget of this canvas now (also the hidden ones).
    void layoutNow();
    // Script and presenter form of Screen::setSize.
    void resizeScreen(int width, int height);

    // Every canvas that has woken and is not yet gone, in waking order: the UI finds its
    // canvases here instead of walking the whole world (a city has tens of thousands of
    // objects) twice a frame.
    static const std::vector<Canvas*>& woken() { return woken_; }

    ~Canvas() override;
    void awake() override;
    void update() override;

private:
    static inline std::vector<Canvas*> woken_;
};
REFLECT(Canvas, FIELD(referenceResolution), FIELD(matchWidthOrHeight), FIELD(sortOrder), OPERATION(resizeScreen),
        OPERATION(layoutNow))

}  // namespace engine
