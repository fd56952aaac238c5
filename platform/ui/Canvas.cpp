/*
 * Works out the scale from reference pixels to the screen and keeps the shared list of woken
 * canvases, which awake enters and the destructor leaves.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace engine {

float Canvas::scaleFactor() const {
    const glm::vec2 screen = Screen::size();
    const float refW = std::max(referenceResolution.x, 1.0f), refH = std::max(referenceResolution.y, 1.0f);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms gives a geometric mean: on 2400×1080 with a 1280×720 reference, the
    // ratios 1.875 and 1.5 at match 0.5 give about 1.68.
    const float logWidth = std::log2(screen.x / refW), logHeight = std::log2(screen.y / refH);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

ScreenRect Canvas::screenRect() const { return {{0.0f, 0.0f}, Screen::size()}; }

void Canvas::layoutNow() { UiLayout::layout(*this); }

void Canvas::resizeScreen(int width, int height) {
    if (Screen::setSize(width, height)) layoutNow();
}

Canvas::~Canvas() { std::erase(woken_, this); }

void Canvas::awake() {
    woken_.push_back(this);
    layoutNow();
}

void Canvas::update() { UiSystem::instance().attach(world()); }

}  // namespace engine
