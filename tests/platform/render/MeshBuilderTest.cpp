/*
 * Builds a mesh for each primitive shape and checks its geometry against plain mathematical facts.
 * A table pairs shape parameters with expected half extents; one test runs every row through the
 * same checks of bounds, winding and normals. Further tests measure the distance of round surfaces
 * from their core and the limits on the segment count. Shapes are centred on the origin, so their
 * bounds run from minus to plus the half extents.
 */
#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.h"

namespace engine {
namespace {

// The defaults let a case give only the values its shape depends on.
Mesh shape(PrimitiveShape s, Vec3 size = Vec3(1), float radius = 0.5f, float height = 2.0f, int segments = 24) {
    Mesh m;
    m.shape = s;
    m.size = size;
    m.radius = radius;
    m.height = height;
    m.segments = segments;
    return m;
}

struct Case {
    const char* name;
    Mesh mesh;
    Vec3 half;  // expected bounding box half extents
};

// Capsule height includes the caps, so 3 gives a half height of 1.5. A height of 0.2 is less than
// the diameter of 1, and the radius wins with 0.5. The plane ignores its y size of 3, and a
// negative size counts by its magnitude.
const Case kCases[] = {
    {"box", shape(PrimitiveShape::Box, {2, 1, 4}), {1, 0.5f, 2}},
    {"sphere", shape(PrimitiveShape::Sphere, Vec3(1), 1.5f), {1.5f, 1.5f, 1.5f}},
    {"capsule", shape(PrimitiveShape::Capsule, Vec3(1), 0.5f, 3.0f), {0.5f, 1.5f, 0.5f}},
    {"short capsule is a sphere", shape(PrimitiveShape::Capsule, Vec3(1), 0.5f, 0.2f), {0.5f, 0.5f, 0.5f}},
    {"cylinder", shape(PrimitiveShape::Cylinder, Vec3(1), 0.25f, 1.0f, 8), {0.25f, 0.5f, 0.25f}},
    {"plane", shape(PrimitiveShape::Plane, {10, 3, 6}), {5, 0, 3}},
    {"wedge", shape(PrimitiveShape::Wedge, {2, 1, 3}), {1, 0.5f, 1.5f}},
    {"negative sizes", shape(PrimitiveShape::Box, {-2, 1, 1}), {1, 0.5f, 0.5f}},
};

TEST(MeshBuilder, EveryShapeFillsItsBoundsAndFacesOutwards) {
    for (const auto& c : kCases) {
        const MeshData d = MeshBuilder::build(c.mesh);
        ASSERT_FALSE(d.indices.empty()) << c.name;
        ASSERT_EQ(d.indices.size() % 3, 0u) << c.name;
        ASSERT_EQ(d.normals.size(), d.positions.size()) << c.name;
        ASSERT_EQ(d.uvs.size(), d.positions.size()) << c.name;
        // The computed extents are compared with the table first, then the real vertices below, so
        // the two cannot drift apart.
        const Vec3 half = MeshBuilder::halfExtents(c.mesh);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(half[a], c.half[a], 1e-5) << c.name;

        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vec3& p : d.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], -c.half[a], 1e-4) << c.name << " axis " << a;
            EXPECT_NEAR(hi[a], c.half[a], 1e-4) << c.name << " axis " << a;
        }
        // Every shape is convex: each triangle faces away from a point inside it (the mean of
        // its vertices; the plane faces up), and agrees with its vertex normals.
        Vec3 centre(0.0f);
        for (const Vec3& p : d.positions) centre += p / static_cast<float>(d.positions.size());
        for (size_t i = 0; i < d.indices.size(); i += 3) {
            const uint32_t ia = d.indices[i], ib = d.indices[i + 1], ic = d.indices[i + 2];
            // This must stop the test on failure, because the indices are used as subscripts next.
            ASSERT_LT(std::max({ia, ib, ic}), d.positions.size()) << c.name;
            const Vec3 a = d.positions[ia], b = d.positions[ib], cc = d.positions[ic];
            // The cross product points outwards when the corners run counter-clockwise seen from
            // outside. Its length is twice the triangle's area, so zero means a degenerate
            // triangle.
            const Vec3 n = glm::cross(b - a, cc - a);
            ASSERT_GT(glm::length(n), 1e-7f) << c.name << " triangle " << i / 3 << " has no area";
            // The plane's centre lies in its own surface, so the direction from it would be at
            // right angles to the normal and the dot product zero.
            const Vec3 outward = c.mesh.shape == PrimitiveShape::Plane ? Vec3(0, 1, 0) : (a + b + cc) / 3.0f - centre;
            EXPECT_GT(glm::dot(n, outward), 0.0f) << c.name << " triangle " << i / 3;
            for (uint32_t v : {ia, ib, ic}) {
                EXPECT_NEAR(glm::length(d.normals[v]), 1.0f, 1e-4) << c.name;
                // Vertex normals may be smoothed across faces, so they need only lie on the same
                // side as the face normal.
                EXPECT_GT(glm::dot(d.normals[v], n), 0.0f) << c.name << " triangle " << i / 3;
            }
        }
    }
}

TEST(MeshBuilder, RoundShapesFollowTheirRadius) {
    const MeshData sphere = MeshBuilder::build(shape(PrimitiveShape::Sphere, Vec3(1), 2.0f));
    for (const Vec3& p : sphere.positions) EXPECT_NEAR(glm::length(p), 2.0f, 1e-4);
    const MeshData capsule = MeshBuilder::build(shape(PrimitiveShape::Capsule, Vec3(1), 0.5f, 3.0f));
    // The core reaches 1 because the half height of 1.5 includes a cap of 0.5. The top point (0,
    // 1.5, 0) is measured from (0, 1, 0), which gives 0.5.
    for (const Vec3& p : capsule.positions) {
        // Distance from the core segment y in -1..1 is the radius everywhere.
        const Vec3 onAxis(0, std::clamp(p.y, -1.0f, 1.0f), 0);
        EXPECT_NEAR(glm::length(p - onAxis), 0.5f, 1e-4);
    }
}

TEST(MeshBuilder, SegmentsAreKeptInRange) {
    const auto count = [](int segments) {
        return MeshBuilder::build(shape(PrimitiveShape::Cylinder, Vec3(1), 0.5f, 1.0f, segments)).triangleCount();
    };
    // Counts are clamped to 3..128. Three is the fewest sides that enclose an area, and the last
    // check shows that values in between still matter.
    EXPECT_EQ(count(0), count(3));
    EXPECT_EQ(count(10000), count(128));
    EXPECT_LT(count(8), count(16));
}

}  // namespace
}  // namespace engine
