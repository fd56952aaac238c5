#include "platform/kit/WalkCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/scene/Physics.h"

namespace engine {

namespace {
// The closest the camera comes to the player's head when a wall is right behind the player.
constexpr float kMinDistance = 0.2f;
}  // namespace

Vec3 WalkCamera::wantedPosition(const Vec3& pivot, bool& blocked) const {
    const Transform& t = *target;
    // Behind the player on the ground plane, whatever the player's pitch.
    Vec3 back = -t.forward();
    back.y = 0.0f;
    back = glm::length(back) > 1e-4f ? glm::normalize(back) : -kForward;
    const Vec3 ideal = t.position() + back * distance + kWorldUp * height;
    const Vec3 offset = ideal - pivot;
    const float length = glm::length(offset);
    blocked = false;
    if (length < 1e-4f) return ideal;
    const Vec3 dir = offset / length;
    if (auto hit = Physics::raycast(world(), pivot, dir, length + wallPadding, collisionMask)) {
        blocked = true;
        return pivot + dir * std::max(hit->distance - wallPadding, kMinDistance);
    }
    return ideal;
}

void WalkCamera::onEnable() { snap(); }

void WalkCamera::snap() {
    if (!target) return;
    const Vec3 pivot = target->position() + kWorldUp * lookHeight;
    bool blocked = false;
    transform().setPosition(wantedPosition(pivot, blocked));
    transform().lookAt(pivot);
}

void WalkCamera::lateUpdate() {
    if (!target) return;
    const Vec3 pivot = target->position() + kWorldUp * lookHeight;
    bool blocked = false;
    const Vec3 wanted = wantedPosition(pivot, blocked);
    const Vec3 current = transform().position();
    Vec3 next = glm::mix(current, wanted, 1.0f - std::exp(-std::max(followSpeed, 0.0f) * Time::deltaTime()));
    // Easing in is fine in the open; against a wall the camera goes straight to the safe spot,
    // and it never eases through a wall that appeared between it and the player.
    if (blocked && glm::length(next - pivot) > glm::length(wanted - pivot)) next = wanted;
    const Vec3 toNext = next - pivot;
    const float reach = glm::length(toNext);
    if (reach > 1e-4f) {
        if (auto hit = Physics::raycast(world(), pivot, toNext / reach, reach + wallPadding, collisionMask))
            next = pivot + toNext / reach * std::max(hit->distance - wallPadding, kMinDistance);
    }
    transform().setPosition(next);
    transform().lookAt(pivot);
}

}  // namespace engine
