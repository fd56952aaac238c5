// platform/presenter/Meshes.h — the procedural meshes every renderer draws from.
//
// Unit sizes, centred on the origin: box 1×1×1, sphere diameter 1, cylinder diameter 1 and
// height 1 along y, capsule diameter 1 and height 2 along y, plane 1×1 in x-z facing +y, wedge a
// box whose top slopes down towards +z. Scale comes from the object's transform and the
// renderer's size.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine::gfx {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Wedge, Count };

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<unsigned> indices;
    float boundingRadius = 1.0f;  // of the unit mesh, for culling
};

MeshData buildMesh(MeshKind kind);

}  // namespace engine::gfx
