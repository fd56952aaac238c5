// platform/physics/scene/CylinderCollider.h — a closed cylinder of `radius` and `height` along
// the object's axis `direction` (0 = x, 1 = y, 2 = z): poles, barrels, posts.
#pragma once

#include "platform/physics/scene/Collider.h"

namespace engine {

class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    physics::Shape shapeAt(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override { return {radius, height, float(direction), 0.0f}; }
    Quat shapeRotation() const override;
};
REFLECT(CylinderCollider, BASE(Collider), FIELD(radius), FIELD(height), FIELD(direction))

}  // namespace engine
