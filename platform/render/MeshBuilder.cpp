/*
 * Turns a primitive shape and its sizes into vertex positions, normals, uvs and triangle indices,
 * or just into half extents. Both entry points first pass the mesh through the same clean-up of
 * its sizes, so the reported extents and the built geometry agree on negative or too small values.
 * Building then picks a shape routine, which emits vertices through one shared writer that appends
 * to the result and drops degenerate triangles. Modelled meshes skip that route: the library's
 * mesh is copied and stretched, with a box standing in when the name isn't found.
 */
#include "platform/render/MeshBuilder.h"

#include "platform/render/ModelLibrary.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Holds a reference to the output, so that MeshData must outlive the writer. Nothing is merged:
// corners shared by two faces are stored once per face, which lets each keep its own normal and
// gives hard edges.
class Writer {
public:
    explicit Writer(MeshData& out) : out_(out) {}

    // The three arrays grow together, so the returned index is valid in all of them. The normal
    // may have any length except zero, since it is normalized here.
    uint32_t vertex(const Vec3& p, const Vec3& n, const glm::vec2& uv) {
        out_.positions.push_back(p);
        out_.normals.push_back(glm::normalize(n));
        out_.uvs.push_back(uv);
        return static_cast<uint32_t>(out_.positions.size() - 1);
    }
    // Skips triangles without area (the poles of a sphere).
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vec3& pa = out_.positions[a];
        const Vec3 area = glm::cross(out_.positions[b] - pa, out_.positions[c] - pa);
        // The cross product's length is twice the area, compared here squared against an absolute
        // limit. The vertices stay in the arrays even when their triangle is dropped.
        if (glm::dot(area, area) < 1e-14f) return;
        out_.indices.insert(out_.indices.end(), {a, b, c});
    }
    // A flat convex polygon facing `normal`, whatever order its corners come in around it.
    void face(std::vector<Vec3> corners, const Vec3& normal) {
        // Needs at least three corners, the first three not on one line, because their cross
        // product decides the winding.
        const Vec3 turn = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        if (glm::dot(turn, normal) < 0.0f) std::reverse(corners.begin(), corners.end());
        // Planar uv from the face's own axes.
        const Vec3 u = glm::normalize(corners[1] - corners[0]);
        const Vec3 v = glm::cross(glm::normalize(normal), u);
        float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
        for (const Vec3& c : corners) {
            const float cu = glm::dot(c - corners[0], u), cv = glm::dot(c - corners[0], v);
            minU = std::min(minU, cu), maxU = std::max(maxU, cu), minV = std::min(minV, cv), maxV = std::max(maxV, cv);
        }
        // The floor avoids dividing by zero when the face has no extent along an axis.
        const float du = std::max(maxU - minU, 1e-6f), dv = std::max(maxV - minV, 1e-6f);
        std::vector<uint32_t> ids;
        for (const Vec3& c : corners)
            ids.push_back(vertex(c, normal, {(glm::dot(c - corners[0], u) - minU) / du,
                                             (glm::dot(c - corners[0], v) - minV) / dv}));
        // A fan from the first corner: n corners give n - 2 triangles, so a quad gives 2.
        for (size_t i = 1; i + 1 < ids.size(); ++i) triangle(ids[0], ids[i], ids[i + 1]);
    }
    // Joins two rows of `count + 1` vertices each (the last repeats the first around the
    // shape), `upper` above `lower`, with outward triangles.
    void band(uint32_t upper, uint32_t lower, int count) {
        for (int j = 0; j < count; ++j) {
            // This order is outward only if the rows advance the way around() turns, from +x
            // towards +z; rows built the other way would face inwards.
            const uint32_t a = upper + j, b = upper + j + 1, c = lower + j + 1, d = lower + j;
            triangle(a, b, c);
            triangle(a, c, d);
        }
    }

private:
    MeshData& out_;
};

Vec3 around(float phi) { return {std::cos(phi), 0.0f, std::sin(phi)}; }

// Rows of a sphere split at the equator: the upper half lifted by `lift`, the lower half
// lowered by it (a capsule; a sphere when lift is 0).
void roundBody(Writer& w, float radius, float lift, int segments) {
    // With 24 segments this gives 6 steps per half and 12 rings; the minimum of 2 keeps a ring
    // between pole and equator even at 3 segments.
    const int half = std::max(2, segments / 4);
    const int rings = half * 2;
    uint32_t previous = 0;
    bool first = true;
    auto row = [&](int i, float offset) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        uint32_t start = 0;
        // The extra vertex at j == segments sits on the first one but has u = 1 instead of 0, so
        // an image doesn't run backwards across the last strip.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            const uint32_t id = w.vertex(n * radius + Vec3(0, offset, 0), n,
                                         {static_cast<float>(j) / segments, static_cast<float>(i) / rings});
            if (j == 0) start = id;
        }
        // The first row has nothing above it to join; each later one is joined to the row before,
        // so rows must be emitted from top to bottom.
        if (!first) w.band(previous, start, segments);
        first = false;
        previous = start;
    };
    for (int i = 0; i <= half; ++i) row(i, lift);
    if (lift > 0.0f) row(half, -lift);  // the capsule's straight wall joins the two equators
    for (int i = half + 1; i <= rings; ++i) row(i, -lift);
}

void cylinder(Writer& w, float radius, float height, int segments) {
    const float top = height * 0.5f;
    uint32_t rows[2] = {0, 0};
    for (int r = 0; r < 2; ++r) {
        const float y = r == 0 ? top : -top;
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const uint32_t id = w.vertex(around(phi) * radius + Vec3(0, y, 0), around(phi),
                                         {static_cast<float>(j) / segments, static_cast<float>(r)});
            if (j == 0) rows[r] = id;
        }
    }
    w.band(rows[0], rows[1], segments);
    // The caps get their own vertices with vertical normals, as the wall's point sideways. Their
    // ring doesn't repeat the first point, since face() closes the polygon itself.
    for (int r = 0; r < 2; ++r) {
        const float y = r == 0 ? top : -top;
        std::vector<Vec3> ring;
        for (int j = 0; j < segments; ++j)
            ring.push_back(around(2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments)) * radius +
                           Vec3(0, y, 0));
        w.face(ring, {0.0f, r == 0 ? 1.0f : -1.0f, 0.0f});
    }
}

void box(Writer& w, const Vec3& half) {
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        // Taking the next two axes in cyclic order makes u × v point along +axes[a]; for the
        // negative side face() reverses the corners.
        const Vec3 u = axes[(a + 1) % 3] * half[(a + 1) % 3];
        const Vec3 v = axes[(a + 2) % 3] * half[(a + 2) % 3];
        for (float side : {1.0f, -1.0f}) {
            const Vec3 c = axes[a] * half[a] * side;
            w.face({c - u - v, c + u - v, c + u + v, c - u + v}, axes[a] * side);
        }
    }
}

void wedge(Writer& w, const Vec3& half) {
    const float x = half.x, y = half.y, z = half.z;
    w.face({{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}, {0, -1, 0});  // bottom
    w.face({{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}, {0, 0, 1});      // back wall
    // Perpendicular to the slope, whose direction is (0, 2y, 2z). For half extents (1, 0.5, 2) the
    // slope runs along (0, 1, 4) and the normal along (0, 4, -1), with dot product 0.
    w.face({{-x, -y, -z}, {x, -y, -z}, {x, y, z}, {-x, y, z}}, glm::normalize(Vec3(0, 2 * z, -2 * y)));
    w.face({{x, -y, -z}, {x, -y, z}, {x, y, z}}, {1, 0, 0});
    w.face({{-x, -y, -z}, {-x, -y, z}, {-x, y, z}}, {-1, 0, 0});
}

struct Sizes {
    Vec3 size;
    float radius;
    float height;
    int segments;
};
// Absolute values keep a negative size from mirroring the shape.
Sizes sanitized(const Mesh& mesh) {
    Sizes s{glm::abs(mesh.size), std::abs(mesh.radius), std::abs(mesh.height), std::clamp(mesh.segments, 3, 128)};
    // Keeps the lift passed to roundBody from going negative: radius 0.5 with height 0.6 becomes
    // height 1, lift 0, a plain sphere.
    if (mesh.shape == PrimitiveShape::Capsule) s.height = std::max(s.height, 2.0f * s.radius);
    return s;
}

}  // namespace

MeshData MeshBuilder::build(const Mesh& mesh) {
    MeshData out;
    Writer w(out);
    const Sizes s = sanitized(mesh);
    switch (mesh.shape) {
        case PrimitiveShape::Box: box(w, s.size * 0.5f); break;
        case PrimitiveShape::Sphere: roundBody(w, s.radius, 0.0f, s.segments); break;
        // Radius 0.5 and height 2 give a lift of 0.5, putting the poles at y = ±1.
        case PrimitiveShape::Capsule: roundBody(w, s.radius, s.height * 0.5f - s.radius, s.segments); break;
        case PrimitiveShape::Cylinder: cylinder(w, s.radius, s.height, s.segments); break;
        case PrimitiveShape::Plane: {
            const float x = s.size.x * 0.5f, z = s.size.z * 0.5f;
            w.face({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}, {0, 1, 0});
            break;
        }
        case PrimitiveShape::Wedge: wedge(w, s.size * 0.5f); break;
        case PrimitiveShape::Model:
            if (const ModelData* model = ModelLibrary::instance().find(mesh.model)) {
                // A copy, so the stretching below leaves the library's mesh untouched for other
                // sizes.
                out = model->mesh;
                for (auto& p : out.positions) p *= s.size;
                // Normals are divided by the scale where positions are multiplied, to stay
                // perpendicular to the stretched surface. With size (2, 1, 1), a normal along (1,
                // 1, 0) turns to (0.5, 1, 0) before normalizing. The floor avoids dividing by a
                // zero size.
                for (auto& n : out.normals) n = glm::normalize(n / glm::max(s.size, Vec3(1e-6f)));
            } else {
                box(w, s.size * 0.5f);
            }
            break;
    }
    return out;
}

// Computed from the sizes alone, without building vertices or looking up the model.
Vec3 MeshBuilder::halfExtents(const Mesh& mesh) {
    const Sizes s = sanitized(mesh);
    switch (mesh.shape) {
        case PrimitiveShape::Box:
        case PrimitiveShape::Wedge:
        case PrimitiveShape::Model: return s.size * 0.5f;
        case PrimitiveShape::Sphere: return Vec3(s.radius);
        case PrimitiveShape::Capsule:
        case PrimitiveShape::Cylinder: return {s.radius, s.height * 0.5f, s.radius};
        case PrimitiveShape::Plane: return {s.size.x * 0.5f, 0.0f, s.size.z * 0.5f};
    }
    return Vec3(0.0f);
}

}  // namespace engine
