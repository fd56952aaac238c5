// platform/render/MeshRenderer.h — draws a procedural mesh with its materials.
//
//   { "type": "MeshRenderer", "mesh": { "shape": "Cylinder", "radius": 0.3, "height": 1 },
//     "materials": ["Red"] }
// With several materials each draws the whole mesh in turn (a base colour and a decal).
#pragma once

#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"
#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    Mesh mesh;

    // The triangles of `mesh` in the object's own frame.
    MeshData meshData() const;
    // Half extents of the mesh's bounding box in the object's own frame.
    Vec3 localHalfExtents() const;
};
REFLECT(MeshRenderer, BASE(Renderer), FIELD(mesh))

}  // namespace engine
