/*
 * Builds the triangle shape of a MeshCollider from its inline vertices or from built mesh data,
 * with the object's scale baked into the points.
 */
#include "platform/physics/scene/MeshCollider.h"

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

physics::Shape MeshCollider::shapeAt(const Vec3& scale) const {
    physics::MeshShape out;
    if (!vertices.empty()) {
        out.vertices = vertices;
        out.indices.reserve(triangles.size());
        // Negative indices become huge ones, which the backend refuses by name.
        for (int i : triangles) out.indices.push_back(static_cast<uint32_t>(i));
    } else {
        const MeshRenderer* renderer = fromRenderer ? getComponent<MeshRenderer>() : nullptr;
        MeshData data = MeshBuilder::build(renderer ? renderer->mesh : mesh);
        out.vertices = std::move(data.positions);
        out.indices = std::move(data.indices);
    }
    // out.vertices is a copy or freshly built data, so scaling it in place leaves the component's
    // own vertices unscaled for the next call.
    for (Vec3& v : out.vertices) v *= scale;
    return out;
}

}  // namespace engine
