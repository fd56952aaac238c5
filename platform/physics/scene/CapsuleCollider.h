// platform/physics/scene/CapsuleCollider.h — a capsule: `height` end to end, caps included,
// along the object's axis `direction` (0 = x, 1 = y, 2 = z). A height under two radii is a
// ball. The zones and the walking figure use these; the game looks the type up by name.
#pragma once

#include "platform/physics/scene/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    physics::Shape shapeAt(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override { return {radius, height, float(direction), 0.0f}; }
    Quat shapeRotation() const override;
};
REFLECT(CapsuleCollider, BASE(Collider), FIELD(radius), FIELD(height), FIELD(direction))

// Shared by the round shapes that run along an axis: the rotation that takes y to that axis,
// and the (radius scale, length scale) the object's scale gives them.
Quat axisRotation(int direction);
void axisScales(int direction, const Vec3& scale, float& radiusScale, float& lengthScale);

}  // namespace engine
