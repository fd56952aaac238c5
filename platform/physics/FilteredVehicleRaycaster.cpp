/*
 * Answers Bullet's wheel rays with segment casts into the physics world, and notes which collider
 * each successful ray struck so that hitFrom can look it up afterwards by the ray's start point.
 */
#include "platform/physics/FilteredVehicleRaycaster.h"

#include "platform/physics/BulletGlue.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::physics {

FilteredVehicleRaycaster::FilteredVehicleRaycaster(const PhysicsWorld& world, const Body* vehicle,
                                                   uint32_t layerMask)
    : world_(world), vehicle_(vehicle), layerMask_(layerMask) {}

void* FilteredVehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                        btVehicleRaycasterResult& result) {
    auto hit = world_.castSegment(toGlm(from), toGlm(to), layerMask_, false, vehicle_);
    if (!hit) return nullptr;
    // A miss has returned already, so a wheel in the air leaves no entry and hitFrom gives nullptr
    // for it.
    hits_.push_back({from, hit->hit.collider});
    result.m_hitPointInWorld = toBt(hit->hit.point);
    result.m_hitNormalInWorld = toBt(hit->hit.normal);
    result.m_distFraction = hit->fraction;
    // Bullet only tests the pointer for null; it is the object under the wheel.
    return const_cast<btCollisionObject*>(hit->object);
}

const Collider* FilteredVehicleRaycaster::hitFrom(const btVector3& from) const {
    // The comparison is exact: pass the very start point given to castRay, not one worked out
    // again. If several entries share it, the earliest wins.
    for (const Hit& h : hits_)
        if (h.from == from) return h.collider;
    return nullptr;
}

}  // namespace engine::physics
