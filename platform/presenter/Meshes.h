// platform/presenter/Meshes.h — the procedural meshes every renderer draws from.
//
// Unit sizes, centred on the origin: box 1×1×1, sphere diameter 1, cylinder diameter 1 and
// height 1 along y, capsule diameter 1 and height 2 along y, plane 1×1 in x-z facing +y, wedge a
// box whose top slopes down towards +z. Scale comes from the object's transform and the
// renderer's size.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine::gfx {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Wedge, Count };

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<unsigned> indices;
    std::vector<glm::vec4> colors;  // modelled meshes: a colour per position, w its paint weight
    float boundingRadius = 1.0f;    // of the unit mesh, for culling
};

MeshData buildMesh(MeshKind kind);

// Modelled meshes (content/models) are numbered in the order the scene reading meets them; the
// renderer draws number i from modelMesh(i), in the unit box like the built-in box.
// -1 for a name whose model cannot be had (the item is drawn as a box).
int modelIndex(const std::string& name);
MeshData modelMesh(int index);

}  // namespace engine::gfx
