// player/RotateGunWithCam.h — points the player's gun along the line from the main camera
// through the screen point the player touches (or the mouse is at), after every other frame
// step, so it aims where the camera has moved to this frame. It aims wherever the pointer is,
// over the HUD's controls too; no smoothing, no limits.
#pragma once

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

    void lateUpdate() override;
};
REFLECT(RotateGunWithCam, FIELD(targetObject), FIELD(targetYRotation), FIELD(targetXRotation), FIELD(holdSide),
        FIELD(holdHeight), FIELD(targetXRotationV), FIELD(rotateSpeed), FIELD(targetYRotationV))
