/*
 * Builds the triangle data that the renderer uploads, either from formulas for the built-in shapes
 * or from the model library for named models. Flat-sided shapes are put together from quads and
 * triangles with their own corners, round ones by turning a profile of rings about y. Outer faces
 * wind counter-clockwise, and the radius stored with each mesh is measured from the origin, as
 * culling needs. Model names get lasting numbers through modelIndex(), and modelMesh() turns a
 * number back into geometry.
 */
#include "platform/presenter/Meshes.h"

#include <cmath>
#include <map>

#include "platform/render/ModelLibrary.h"

#include <glm/gtc/constants.hpp>

namespace engine::gfx {
namespace {

// The corners go round counter-clockwise as seen from the side the face looks to, since the normal
// is the cross product of the first two edges. They must lie in one plane. Corners are not shared
// with other faces, so each face keeps a flat normal and hard edges.
void addQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const unsigned base = static_cast<unsigned>(m.positions.size());
    for (const auto& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void addTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const unsigned base = static_cast<unsigned>(m.positions.size());
    for (const auto& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    // Counter-clockwise seen from outside.
    addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
    addQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
    addQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
    addQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
    addQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
    addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
    // The distance from the centre to a corner, sqrt(3) * 0.5, about 0.866.
    m.boundingRadius = std::sqrt(3.0f) * h;
    return m;
}

MeshData wedge() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h + 0.001f, h}, {-h, -h + 0.001f, h});  // thin front lip
    addQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});                  // back
    // Runs from the top back edge down to the bottom front edge, so its normal points up and
    // forwards, (0, 0.707, 0.707).
    addQuad(m, {-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, -h});                    // slope
    addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});                  // bottom
    addTriangle(m, {h, -h, h}, {h, -h, -h}, {h, h, -h});
    addTriangle(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, -h});
    m.boundingRadius = std::sqrt(3.0f) * h;
    return m;
}

MeshData plane() {
    MeshData m;
    addQuad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f});
    // The corners lie at (0.5, 0, 0.5) and its mirrors, sqrt(0.25 + 0.25) from the centre.
    m.boundingRadius = std::sqrt(0.5f);
    return m;
}

// A surface of revolution about y: rings of (radius, y, normal) from bottom to top.
struct Ring {
    float radius, y;
    glm::vec2 normal;  // (outward, up)
};
// Turns the rings into a tube and closes its ends if asked. Needs at least one ring, given from
// bottom to top, or the faces would wind inwards. A cylinder of 2 rings and 20 segments has 42
// wall positions and 22 more for each cap.
MeshData lathe(const std::vector<Ring>& rings, int segments, bool capBottom, bool capTop) {
    MeshData m;
    for (size_t r = 0; r < rings.size(); ++r) {
        // One position more than there are segments: the last repeats the first at a full turn, so
        // the index pattern below needs no wrap-around.
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 dir(std::sin(a), 0, std::cos(a));
            m.positions.push_back(dir * rings[r].radius + glm::vec3(0, rings[r].y, 0));
            m.normals.push_back(glm::normalize(dir * rings[r].normal.x + glm::vec3(0, rings[r].normal.y, 0)));
        }
    }
    const unsigned stride = static_cast<unsigned>(segments + 1);
    for (unsigned r = 0; r + 1 < rings.size(); ++r) {
        for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
            // a and b lie side by side on the lower ring, c and d above them. With 20 segments the
            // stride is 21, so ring 1, segment 3 gives a = 24, b = 25, c = 45, d = 46.
            const unsigned a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    }
    // Adds a fan around a centre point. The rim is stored again because its normals point straight
    // up or down, while the wall's point outwards. The lower cap swaps two indices so that it
    // faces down.
    auto cap = [&](float y, float radius, bool up) {
        const unsigned centre = static_cast<unsigned>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, up ? 1.0f : -1.0f, 0});
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            m.positions.push_back({std::sin(a) * radius, y, std::cos(a) * radius});
            m.normals.push_back({0, up ? 1.0f : -1.0f, 0});
        }
        for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
            if (up) {
                m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
            } else {
                m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
            }
        }
    };
    if (capBottom) cap(rings.front().y, rings.front().radius, false);
    if (capTop) cap(rings.back().y, rings.back().radius, true);
    float radius = 0;
    // Measured after the caps are added, from the origin rather than the shape's own middle,
    // because culling places the sphere at the item's origin.
    for (const auto& p : m.positions) radius = std::max(radius, glm::length(p));
    m.boundingRadius = radius;
    return m;
}

// Walks phi from the south pole to the north pole and shifts each half by its own offset. With
// radius 0.5 and offsets of -0.5 and 0.5 the poles land at y = -1 and y = 1, a height of 2.
MeshData sphere(float radius, float centreOffsetBottom, float centreOffsetTop, int stacks) {
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stacks);
        const float phi = -glm::half_pi<float>() + glm::pi<float>() * t;
        const float offset = phi < 0 ? centreOffsetBottom : centreOffsetTop;
        rings.push_back({std::cos(phi) * radius, std::sin(phi) * radius + offset, {std::cos(phi), std::sin(phi)}});
        if (i == stacks / 2 && centreOffsetBottom != centreOffsetTop)
            rings.push_back({radius, centreOffsetTop, {1, 0}});
    }
    return lathe(rings, 20, false, false);
}

}  // namespace

// Gives a box for Count or a value outside the enum, so the caller gets something to draw in any
// case.
MeshData buildMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box: return box();
        case MeshKind::Sphere: return sphere(0.5f, 0, 0, 12);
        case MeshKind::Capsule: return sphere(0.5f, -0.5f, 0.5f, 12);
        case MeshKind::Cylinder:
            return lathe({{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, 20, true, true);
        case MeshKind::Plane: return plane();
        case MeshKind::Wedge: return wedge();
        case MeshKind::Count: break;
    }
    return box();
}

namespace {
// By name, not by the library's data: the library reads another content root's models afresh
// (and lets the old ones go) when the running world's root changes.
struct ModelTable {
    std::map<std::string, int, std::less<>> indexOf;
    std::vector<std::string> names;
};
// Built on first call and kept for the program's life, so numbers handed out stay valid; entries
// are added and not removed.
ModelTable& modelTable() {
    static ModelTable table;
    return table;
}
}  // namespace

// The first successful lookup of a name fixes its number: the first model gets 0, the next 1. A
// name the library cannot find is not stored, so a later call asks again and may succeed.
int modelIndex(const std::string& name) {
    ModelTable& table = modelTable();
    if (auto it = table.indexOf.find(name); it != table.indexOf.end()) return it->second;
    if (!ModelLibrary::instance().find(name)) return -1;
    table.names.push_back(name);
    return table.indexOf[name] = static_cast<int>(table.names.size() - 1);
}

// Looks the model up afresh by name, so no pointer into the library is kept between calls. An
// index out of range, or a model the library no longer has, gives the box.
MeshData modelMesh(int index) {
    const ModelTable& table = modelTable();
    const ModelData* model = index >= 0 && static_cast<size_t>(index) < table.names.size()
                                 ? ModelLibrary::instance().find(table.names[static_cast<size_t>(index)])
                                 : nullptr;
    if (!model) return box();
    MeshData m;
    m.positions = model->mesh.positions;
    m.normals = model->mesh.normals;
    m.colors = model->mesh.colors;
    m.indices.assign(model->mesh.indices.begin(), model->mesh.indices.end());
    m.boundingRadius = 0.0f;
    // The true reach of the model from its origin; too small a value would let culling drop it
    // while part of it is still in view.
    for (const auto& p : m.positions) m.boundingRadius = std::max(m.boundingRadius, glm::length(p));
    return m;
}

}  // namespace engine::gfx
