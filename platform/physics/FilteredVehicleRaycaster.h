// platform/physics/FilteredVehicleRaycaster.h — the wheels' ground probe.
//
// Bullet's default vehicle raycaster hits everything, the car's own body and trigger volumes
// included, and ignores collision masks. This one sees only the layers of a mask, never the
// vehicle's own body and never triggers. It remembers what each ray of a step hit, so the
// vehicle can tell what its wheels stand on.
#pragma once

#include <cstdint>
#include <vector>

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace engine::physics {

class Body;
class Collider;
class PhysicsWorld;

class FilteredVehicleRaycaster : public btVehicleRaycaster {
public:
    FilteredVehicleRaycaster(const PhysicsWorld& world, const Body* vehicle, uint32_t layerMask);

    uint32_t layerMask() const { return layerMask_; }
    void setLayerMask(uint32_t mask) { layerMask_ = mask; }

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

    // What the ray from `from` hit since the last forgetHits(), or nullptr (no hit, no ray).
    const Collider* hitFrom(const btVector3& from) const;
    void forgetHits() { hits_.clear(); }

private:
    const PhysicsWorld& world_;
    const Body* vehicle_;
    uint32_t layerMask_;
    struct Hit {
        btVector3 from;
        const Collider* collider;
    };
    std::vector<Hit> hits_;
};

}  // namespace engine::physics
