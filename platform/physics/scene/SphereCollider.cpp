/*
 * Sizes the sphere: a radius of 0.5 under scale (1, -3, 2) gives 1.5.
 */
#include "platform/physics/scene/SphereCollider.h"

#include <algorithm>

namespace engine {

physics::Shape SphereCollider::shapeAt(const Vec3& scale) const {
    const Vec3 s = glm::abs(scale);
    return physics::SphereShape{std::abs(radius) * std::max({s.x, s.y, s.z})};
}

}  // namespace engine
