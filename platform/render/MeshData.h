// platform/render/MeshData.h — triangles of a mesh, ready to upload.
//
// Triangles are three indices each; a triangle (a, b, c) faces the side that
// cross(b - a, c - a) points to (outwards on closed shapes).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // unit length, one per position
    std::vector<glm::vec2> uvs;      // one per position
    std::vector<uint32_t> indices;
    // Modelled meshes only: a colour per position, its w the paint weight (see ModelLibrary.h).
    std::vector<glm::vec4> colors;

    size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace engine
