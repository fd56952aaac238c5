// player/RotateGunWithCam.h — points the player's gun along the line from the main camera
// through the screen point the player aims at, after every other frame step, so it aims where
// the camera has moved to this frame. No smoothing, no limits.
// The point aimed at: the last finger on open screen (held, dragged or a tap); a finger on a
// control (the stick, Shoot) leaves the aim as it was. Without fingers, the mouse wherever it
// is moved to, over the HUD's controls too; a pointer that stands still (on a phone it mirrors
// the last finger) changes nothing.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"

class RotateGunWithCam : public engine::Component {
public:
    engine::Ref<engine::GameObject> targetObject;  // the gun to aim
    // Kept for the designers' scenes; the aim does not use them.
    float targetYRotation = 0.0f;
    float targetXRotation = 0.0f;
    float holdSide = 0.0f;
    float holdHeight = 0.0f;
    float targetXRotationV = 0.0f;
    float rotateSpeed = 0.0f;
    float targetYRotationV = 0.0f;

    void onEnable() override;
    void lateUpdate() override;

private:
    std::optional<glm::vec2> aim_;  // the screen point aimed at
    glm::vec2 lastPointer_{0.0f};   // the mouse in the frame before
};
REFLECT(RotateGunWithCam, FIELD(targetObject), FIELD(targetYRotation), FIELD(targetXRotation), FIELD(holdSide),
        FIELD(holdHeight), FIELD(targetXRotationV), FIELD(rotateSpeed), FIELD(targetYRotationV))
