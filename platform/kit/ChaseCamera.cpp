/*
 * Puts the camera either exactly on a preset point or part of the way towards a spot behind the
 * target. Enabling and switching views jump there with a share of 1, while lateUpdate passes a
 * share worked out from the frame time.
 */
#include "platform/kit/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace engine {

void ChaseCamera::SwitchView() {
    view_ = (view_ + 1) % static_cast<int>(cameraSwitchView.size() + 1);
    snap();
}

void ChaseCamera::onEnable() { snap(); }

void ChaseCamera::snap() { place(1.0f); }

void ChaseCamera::lateUpdate() {
    // Exponential approach: at followSpeed 5 and a 0.02 s frame the share is 1 − e^−0.1, about
    // 0.095.
    place(1.0f - std::exp(-std::max(followSpeed, 0.0f) * Time::deltaTime()));
}

void ChaseCamera::place(float blend) {
    if (!target) return;
    if (view_ > static_cast<int>(cameraSwitchView.size())) view_ = 0;  // the presets changed under us
    if (view_ > 0) {
        // An empty preset falls through to the trailing view.
        if (Transform* point = cameraSwitchView[static_cast<size_t>(view_ - 1)].get()) {
            transform().setPosition(point->position());
            transform().setRotation(point->rotation());
            return;
        }
    }
    const Transform& t = *target;
    // Yaw only, so the vehicle's pitch and roll do not swing the camera.
    const Quat heading = glm::angleAxis(glm::radians(yawOf(t.rotation())), kWorldUp);
    const Vec3 wanted = t.position() - (heading * kForward) * distance + kWorldUp * height;
    transform().setPosition(glm::mix(transform().position(), wanted, blend));
    const Vec3 look = t.position() - transform().position();
    Quat rotation = lookRotation(glm::length(look) > 1e-4f ? look : heading * kForward);
    // Tilt further down by Angle: about the camera's own right axis (positive pitch looks down).
    rotation = rotation * fromEuler(Vec3(Angle, 0.0f, 0.0f));
    transform().setRotation(rotation);
}

}  // namespace engine
