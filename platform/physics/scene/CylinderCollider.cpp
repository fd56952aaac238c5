/*
 * Builds cylinders with the capsule's axis helpers; unlike a capsule, a cylinder may be shorter
 * than its diameter, so the height has no lower limit.
 */
#include "platform/physics/scene/CylinderCollider.h"

#include "platform/physics/scene/CapsuleCollider.h"

namespace engine {

physics::Shape CylinderCollider::shapeAt(const Vec3& scale) const {
    float rs = 1.0f, ls = 1.0f;
    axisScales(direction, scale, rs, ls);
    return physics::CylinderShape{std::abs(radius) * rs, std::abs(height) * ls};
}

Quat CylinderCollider::shapeRotation() const { return axisRotation(direction); }

}  // namespace engine
