#include "player/RotateGunWithCam.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace engine;

void RotateGunWithCam::lateUpdate() {
    GameObject* gun = targetObject.get();
    Camera* camera = Camera::main();
    if (!gun || !camera) return;
    const Ray ray = camera->screenPointToRay(Input::pointerPosition());
    // Straight up or down has no heading to keep: the gun stays as it was.
    if (glm::length(glm::cross(ray.direction, kWorldUp)) < 1e-6f) return;
    gun->transform().setRotation(lookRotation(ray.direction, kWorldUp));
}
