// platform/render/MeshBuilder.h — builds the triangles of a procedural mesh.
//
// Sizes are taken as given, with two corrections rather than errors: negative sizes count as
// their magnitude, a capsule shorter than its two caps becomes a sphere, and `segments` is
// kept within 3..128.
#pragma once

#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"

namespace engine {

class MeshBuilder {
public:
    static MeshData build(const Mesh& mesh);
    // Half extents of the shape's bounding box around the origin.
    static Vec3 halfExtents(const Mesh& mesh);
};

}  // namespace engine
