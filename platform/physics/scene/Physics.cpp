/*
 * Turns ray and proximity queries on a world into calls on its physics backend, and hands hits
 * back as scene objects. Single rays go through a RayCaster, which looks the world's system up
 * once and shares ownership of it. Queries only find an existing system, so a world without one
 * gives misses, an empty list or false.
 */
#include "platform/physics/scene/Physics.h"

#include "platform/core/World.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

namespace {

std::optional<RaycastHit> toHit(const physics::RayHit& hit) {
    // The cast is unchecked: it relies on the owner being a Collider. A hit without an owner is
    // dropped.
    auto* collider = static_cast<Collider*>(hit.collider ? hit.collider->owner() : nullptr);
    if (!collider) return std::nullopt;
    RaycastHit out;
    out.distance = hit.distance;
    out.point = hit.point;
    out.normal = hit.normal;
    out.collider = collider;
    out.gameObject = &collider->gameObject();
    out.rigidbody = collider->attachedRigidbody();
    // For a child collider on a vehicle, gameObject is the child but transform is the vehicle
    // body's.
    out.transform = out.rigidbody ? &out.rigidbody->transform() : &collider->transform();
    return out;
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           LayerMask mask, bool hitTriggers) {
    const World* world = World::current();
    if (!world) return std::nullopt;
    return raycast(*world, origin, direction, maxDistance, mask, hitTriggers);
}

RayCaster::RayCaster(const World& world) : system_(PhysicsSystem::find(world)) {}

RayCaster::~RayCaster() = default;

std::optional<RaycastHit> RayCaster::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             LayerMask mask, bool hitTriggers, const Rigidbody* ignore) const {
    if (!system_) return std::nullopt;
    auto hit = system_->backend().raycast(origin, direction, maxDistance, mask.bits, hitTriggers,
                                          ignore ? ignore->existingBody() : nullptr);
    if (!hit) return std::nullopt;
    // If the closest hit has no owner the ray counts as a miss; nothing farther along is tried.
    return toHit(*hit);
}

std::optional<RaycastHit> Physics::raycast(const World& world, const Vec3& origin, const Vec3& direction,
                                           float maxDistance, LayerMask mask, bool hitTriggers) {
    return RayCaster(world).raycast(origin, direction, maxDistance, mask, hitTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(const World& world, const Vec3& origin, const Vec3& direction,
                                            float maxDistance, LayerMask mask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    // This local shared pointer keeps the backend alive while the loop runs.
    auto system = PhysicsSystem::find(world);
    if (!system) return out;
    for (const physics::RayHit& h : system->backend().raycastAll(origin, direction, maxDistance, mask.bits, hitTriggers))
        if (auto hit = toHit(h)) out.push_back(*hit);
    return out;
}

bool Physics::bodyNear(const World& world, const Vec3& centre, float radius) {
    auto system = PhysicsSystem::find(world);
    return system && system->backend().bodyNear(centre, radius);
}

void Physics::setLayersCollide(World& world, int a, int b, bool collide) {
    // Unlike the queries, this creates and hooks the system if needed, so the layer rule can be
    // set before any collider is enabled.
    PhysicsSystem::of(world).backend().setLayersCollide(a, b, collide);
}

}  // namespace engine
