/*
 * Builds capsules along a chosen axis, with helpers that turn and scale round shapes.
 */
#include "platform/physics/scene/CapsuleCollider.h"

#include <algorithm>

namespace engine {

// Directions other than 0 and 2 mean y, matching axisScales.
Quat axisRotation(int direction) {
    // The backend's round shapes run along y.
    if (direction == 0) return glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1));
    if (direction == 2) return glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void axisScales(int direction, const Vec3& scale, float& radiusScale, float& lengthScale) {
    const Vec3 s = glm::abs(scale);
    const int axis = direction == 0 || direction == 2 ? direction : 1;
    lengthScale = s[axis];
    // The larger cross scale keeps the section round: direction 0 with scale (2, 3, -4) gives
    // length 2, radius 4.
    radiusScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
}

physics::Shape CapsuleCollider::shapeAt(const Vec3& scale) const {
    float rs = 1.0f, ls = 1.0f;
    axisScales(direction, scale, rs, ls);
    const float r = std::abs(radius) * rs;
    // Radius 0.5 with height 0.6 yields height 1.
    return physics::CapsuleShape{r, std::max(2.0f * r, std::abs(height) * ls)};
}

Quat CapsuleCollider::shapeRotation() const { return axisRotation(direction); }

}  // namespace engine
