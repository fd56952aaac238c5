#include "player/RotateGunWithCam.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

void RotateGunWithCam::onEnable() {
    UiSystem::instance().attach(world());  // tells fingers on open screen from fingers on controls
}

void RotateGunWithCam::lateUpdate() {
    const UiSystem& ui = UiSystem::instance();
    bool fingers = false;
    for (const Touch& t : Input::touches()) {
        fingers = true;
        if (ui.onOpenScreen(t.id)) aim_ = t.position;
    }
    const glm::vec2 pointer = Input::pointerPosition();
    if (!fingers && (!aim_ || pointer != lastPointer_)) aim_ = pointer;
    lastPointer_ = pointer;

    GameObject* gun = targetObject.get();
    Camera* camera = Camera::main();
    if (!gun || !camera || !aim_) return;
    const Ray ray = camera->screenPointToRay(*aim_);
    // Straight up or down has no heading to keep: the gun stays as it was.
    if (glm::length(glm::cross(ray.direction, kWorldUp)) < 1e-6f) return;
    gun->transform().setRotation(lookRotation(ray.direction, kWorldUp));
}
