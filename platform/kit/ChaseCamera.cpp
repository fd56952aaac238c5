#include "platform/kit/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/scene/Physics.h"

namespace engine {

namespace {
constexpr float kMinDistance = 0.5f;
constexpr float kRiseStep = 15.0f;  // degrees per step when climbing over a wall
}  // namespace

float ChaseCamera::clearance(const Vec3& from, const Vec3& dir, float want) const {
    const float pad = std::max(wallPadding, 0.0f);
    Vec3 side = glm::cross(kWorldUp, dir);
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : kRight;
    const Vec3 up = glm::normalize(glm::cross(dir, side));
    float clear = want;
    for (const Vec3& offset : {Vec3(0.0f), side * pad, -side * pad, up * pad, -up * pad}) {
        for (const RaycastHit& hit : Physics::raycastAll(world(), from + offset, dir, want + pad, collisionMask)) {
            if (hit.rigidbody) continue;  // vehicles and debris come and go: only scenery counts
            clear = std::min(clear, hit.distance - pad);
            break;
        }
    }
    return std::max(clear, kMinDistance);
}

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
        if (Transform* point = cameraSwitchView[static_cast<size_t>(view_ - 1)].get()) {
            transform().setPosition(point->position());
            transform().setRotation(point->rotation());
            return;
        }
    }
    const Transform& t = *target;
    const Quat heading = glm::angleAxis(glm::radians(yawOf(t.rotation())), kWorldUp);
    const Vec3 pivot = t.position() + kWorldUp * pivotHeight;
    const Vec3 spot = t.position() - (heading * kForward) * distance + kWorldUp * height;
    Vec3 wanted = spot;
    const Vec3 offset = spot - pivot;
    const float length = glm::length(offset);
    if (length > 1e-4f) {
        // Rise over what stands between the vehicle and its spot; pull in where that fails.
        const Vec3 dir = offset / length;
        const Vec3 across = glm::cross(dir, kWorldUp);
        const bool canRise = glm::length(across) > 1e-4f;
        const Vec3 axis = canRise ? glm::normalize(across) : kRight;
        float best = clearance(pivot, dir, length);
        Vec3 bestDir = dir;
        for (float rise = kRiseStep; canRise && best < length - 1e-3f && rise <= maxRise + 1e-3f; rise += kRiseStep) {
            const Vec3 raised = glm::angleAxis(glm::radians(rise), axis) * dir;
            if (raised.y <= dir.y) break;  // already looking down from straight above
            const float clear = clearance(pivot, raised, length);
            if (clear >= length - 1e-3f) {
                best = clear;
                bestDir = raised;
            }
        }
        wanted = pivot + bestDir * best;
    }
    Vec3 next = glm::mix(transform().position(), wanted, blend);
    // Easing in is fine in the open, never through a wall that stands between.
    const Vec3 toNext = next - pivot;
    const float reach = glm::length(toNext);
    if (reach > 1e-4f) next = pivot + toNext / reach * std::min(reach, clearance(pivot, toNext / reach, reach));
    transform().setPosition(next);
    const Vec3 look = t.position() - transform().position();
    Quat rotation = lookRotation(glm::length(look) > 1e-4f ? look : heading * kForward);
    // Tilt further down by Angle: about the camera's own right axis (positive pitch looks down).
    rotation = rotation * fromEuler(Vec3(Angle, 0.0f, 0.0f));
    transform().setRotation(rotation);
}

}  // namespace engine
