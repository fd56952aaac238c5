/*
 * Turns a held pointer into two axis values. Down and drag go through follow, while up, cancel and
 * disable go through centre; both finish in publish, which writes the axes to Input.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/UiLayout.h"

namespace engine {

bool Joystick::pointerDown(glm::vec2 screenPoint) {
    if (!acceptsInput()) return false;
    held_ = true;
    follow(screenPoint);
    return true;
}

void Joystick::pointerDrag(glm::vec2 screenPoint) {
    if (held_) follow(screenPoint);
}

void Joystick::pointerUp(glm::vec2, bool) { centre(); }

void Joystick::follow(glm::vec2 screenPoint) {
    const ScreenRect r = screenRect();
    const glm::vec2 mid((r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f);
    const glm::vec2 scale = UiLayout::pixelScale(gameObject()).value_or(glm::vec2(1.0f));
    // The offset is measured in units of reach: with range 0 on a stick 200 pixels wide, reach is
    // 100, and a finger 150 pixels to the right gives 1.5, cut to 1 below.
    float reach = range > 0.0f ? range * scale.x : r.width() * 0.5f;
    // Keeps the division below defined when the rectangle is empty.
    if (reach <= 0.0f) reach = 1.0f;
    glm::vec2 offset = (screenPoint - mid) / reach;
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (length > 1.0f) offset /= length;  // the knob stops at the rim
    horizontal_ = offset.x;
    vertical_ = -offset.y;  // screen y grows downwards; the stick's up is positive
    if (RectLayout* k = knob.get()) k->setScreenPosition(mid + offset * reach);
    publish();
}

void Joystick::centre() {
    held_ = false;
    horizontal_ = 0.0f;
    vertical_ = 0.0f;
    if (RectLayout* k = knob.get()) {
        const ScreenRect r = screenRect();
        k->setScreenPosition({(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f});
    }
    // Input is given the zeros too, so the axes do not stay at the last deflection.
    publish();
}

void Joystick::publish() {
    Input::instance().setAxis(horizontalAxis, horizontal_);
    Input::instance().setAxis(verticalAxis, vertical_);
}

}  // namespace engine
