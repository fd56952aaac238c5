// platform/physics/scene/SphereCollider.h — a ball of `radius` around `centre`. On a scaled
// object the largest scale axis sizes it.
#pragma once

#include "platform/physics/scene/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    physics::Shape shapeAt(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override { return {radius, 0.0f, 0.0f, 0.0f}; }
};
REFLECT(SphereCollider, BASE(Collider), FIELD(radius))

}  // namespace engine
