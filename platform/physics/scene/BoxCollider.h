// platform/physics/scene/BoxCollider.h — a box of `size` (full extents) around `centre`.
#pragma once

#include "platform/physics/scene/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};

protected:
    physics::Shape shapeAt(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override { return {size.x, size.y, size.z, 0.0f}; }
};
REFLECT(BoxCollider, BASE(Collider), FIELD(size))

}  // namespace engine
