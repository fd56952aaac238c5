/*
 * Builds a box from non-negative half extents: size 2 at scale -3 gives 3.
 */
#include "platform/physics/scene/BoxCollider.h"

namespace engine {

physics::Shape BoxCollider::shapeAt(const Vec3& scale) const {
    return physics::BoxShape{0.5f * glm::abs(size * scale)};
}

}  // namespace engine
