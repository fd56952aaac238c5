// platform/physics/scene/MeshCollider.h — static scenery as a triangle mesh: ramps, kerbs,
// terrain pieces.
//
// The triangles come from, in this order: inline `vertices` with `triangles` (three vertex
// indices each) when given; else the object's MeshRenderer mesh when `fromRenderer` and the
// object has one; else the procedural `mesh`. A mesh cannot move with a body: a MeshCollider
// under a Rigidbody is refused (logged once) and takes no part. A mesh volume reports what
// touches its surface, not what is wholly inside it.
#pragma once

#include <vector>

#include "platform/physics/scene/Collider.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshCollider : public Collider {
public:
    Mesh mesh;
    bool fromRenderer = true;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    // Call after changing the mesh data at run time.
    void meshChanged() { shapeChanged(); }

protected:
    physics::Shape shapeAt(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    bool staticOnly() const override { return true; }
};
REFLECT(MeshCollider, BASE(Collider), FIELD(mesh), FIELD(fromRenderer), FIELD(vertices), FIELD(triangles))

}  // namespace engine
