// platform/ui/Joystick.h — the on-screen stick: a finger held on it and moved from its centre
// publishes the axes "HorizontalJoystick" and "VerticalJoystick" (−1..1, right and up
// positive), read by the walking controls in their physics steps. Letting go centres it.
#pragma once

#include <string>

#include "platform/ui/RectLayout.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Joystick : public Selectable {
public:
    std::string horizontalAxis = "HorizontalJoystick";
    std::string verticalAxis = "VerticalJoystick";
    // The knob that follows the finger (optional), and how far from the centre, in reference
    // pixels, counts as full deflection (0 = half the stick's width).
    Ref<RectLayout> knob;
    float range = 0.0f;

    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }
    bool isPressed() const override { return held_; }

    bool pointerDown(glm::vec2 screenPoint) override;
    void pointerDrag(glm::vec2 screenPoint) override;
    void pointerUp(glm::vec2 screenPoint, bool over) override;
    void pointerCancel() override { centre(); }
    void onDisable() override { centre(); }

private:
    void follow(glm::vec2 screenPoint);
    void centre();
    void publish();

    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
    bool held_ = false;
};
REFLECT(Joystick, BASE(Selectable), FIELD(horizontalAxis), FIELD(verticalAxis), FIELD(knob), FIELD(range),
        READONLY(horizontal, horizontal), READONLY(vertical, vertical))

}  // namespace engine
