// Ray queries against a real Bullet world: masks, distances, triggers, threads.
#include <cmath>
#include <limits>
#include <thread>

#include "tests/platform/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

// Along z from the origin: a trigger at z = 5 (layer 2), a wall at z = 10 (layer 1) and a wall
// behind at z = -10 (layer 3).
class PhysicsWorldRayTest : public PhysicsTest {
protected:
    // Near faces lie at z = 4.5 for the zone, 9.5 for the wall and -9.5 for the back wall. The
    // expected distances come from these.
    PhysicsWorldRayTest() {
        zone = addStaticBox({0, 0, 5}, {2, 2, 0.5f}, true, 2);
        wall = addStaticBox({0, 0, 10}, {5, 5, 0.5f}, false, 1);
        back = addStaticBox({0, 0, -10}, {5, 5, 0.5f}, false, 3);
    }
    Collider* zone;
    Collider* wall;
    Collider* back;
};

TEST_F(PhysicsWorldRayTest, ClosestHitHonoursMaskDistanceDirectionAndTriggers) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        glm::vec3 direction;
        float maxDistance;
        uint32_t mask;
        bool triggers;
        int expect;  // 0 none, 1 wall, 2 zone, 3 back
        float distance;
    };
    // The sign of the distance is dropped, so -20 searches 20 along the given direction and -9.4
    // ends 0.1 short of the face at 9.5. A zero direction must give no hit instead of being
    // normalised into NaN. The zone hides the wall only if triggers are asked for and its layer is
    // in the mask.
    const Case cases[] = {
        {"reaches the wall", {0, 0, 1}, 20, kAllLayers, false, 1, 9.5f},
        {"unnormalised direction", {0, 0, 7}, 20, kAllLayers, false, 1, 9.5f},
        {"stops short of it", {0, 0, 1}, 9.4f, kAllLayers, false, 0, 0},
        {"infinite distance", {0, 0, 1}, inf, kAllLayers, false, 1, 9.5f},
        {"wall's layer masked out", {0, 0, 1}, 20, ~(1u << 1), false, 0, 0},
        {"trigger when asked", {0, 0, 1}, 20, kAllLayers, true, 2, 4.5f},
        {"trigger asked but masked out", {0, 0, 1}, 20, 1u << 1, true, 1, 9.5f},
        {"backwards", {0, 0, -1}, 20, kAllLayers, false, 3, 9.5f},
        {"negative distance, backward direction: looks back", {0, 0, -1}, -20, kAllLayers, false, 3, 9.5f},
        {"negative distance, forward direction: looks forward", {0, 0, 1}, -20, kAllLayers, false, 1, 9.5f},
        {"negative distance too short", {0, 0, -1}, -9.4f, kAllLayers, false, 0, 0},
        {"zero distance", {0, 0, 1}, 0, kAllLayers, false, 0, 0},
        {"zero direction", {0, 0, 0}, 20, kAllLayers, false, 0, 0},
        {"empty mask", {0, 0, 1}, 20, 0u, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = world.raycast({0, 0, 0}, c.direction, c.maxDistance, c.mask, c.triggers);
        Collider* expected[] = {nullptr, wall, zone, back};
        if (c.expect == 0) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, expected[c.expect]);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray starts at the origin, so the hit point is just the unit direction times the
        // distance. This also catches a distance scaled by an unnormalised direction.
        EXPECT_NEAR(glm::length(hit->point - glm::normalize(c.direction) * c.distance), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.direction)), -1.0f, 1e-3f);  // faces the ray
    }
}

TEST_F(PhysicsWorldRayTest, RaysIgnoreTheColliderTheyStartInAndTheIgnoredBody) {
    Body* car = addBody({0, 0, 0}, BodyType::Kinematic);
    Collider* hull = addShape(car, BoxShape{{1, 0.5f, 2}});
    // From inside the hull the ray sees past it.
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
    // From outside it sees the hull, unless that body is ignored.
    hit = world.raycast({0, 0, -5}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, hull);
    // The ignored body comes last, so mask and trigger flag must be spelled out to reach it.
    hit = world.raycast({0, 0, -5}, {0, 0, 1}, 20, kAllLayers, false, car);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
    // A disabled collider is not there for rays either.
    hull->setEnabled(false);
    // No step since the collider was disabled: queries have to see the change at once.
    hit = world.raycast({0, 0, -5}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
}

TEST_F(PhysicsWorldRayTest, RaycastAllListsEveryColliderNearestFirst) {
    // The ray runs from z = -20 to 20 and meets faces at -10.5, 4.5 and 9.5. Each collider is
    // listed once, at its entry point, though the ray also leaves it through a far face.
    auto hits = world.raycastAll({0, 0, -20}, {0, 0, 1}, 40, kAllLayers, true);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, back);
    EXPECT_EQ(hits[1].collider, zone);
    EXPECT_EQ(hits[2].collider, wall);
    EXPECT_NEAR(hits[0].distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 29.5f, 1e-3f);
    EXPECT_EQ(world.raycastAll({0, 0, -20}, {0, 0, 1}, 40, 1u << 1).size(), 1u);
}

TEST_F(PhysicsWorldRayTest, HitsEveryKindOfShape) {
    MeshShape ramp;
    ramp.vertices = {{-2, 0, -2}, {2, 0, -2}, {-2, 2, 2}, {2, 2, 2}};  // y = 1 over its middle
    // The triangles share the diagonal from vertex 1 to 2, whose midpoint (0, 1, 0) is where the
    // ray lands. By the right-hand rule both normals point down, so a ray from above must hit back
    // faces too.
    ramp.indices = {0, 1, 2, 1, 3, 2};
    struct Case {
        const char* what;
        Shape shape;
        glm::vec3 at;
        float top;  // y of the surface under (at.x, at.z)
    };
    // The spacing of 10 keeps each ray clear of the other shapes, which stay in the world. The
    // capsule's 3.0 is its full height with the caps, as its top at 1.5 shows.
    const Case cases[] = {
        {"box", BoxShape{{1, 1, 1}}, {30, 0, 0}, 1.0f},
        {"sphere", SphereShape{1.5f}, {40, 0, 0}, 1.5f},
        {"capsule", CapsuleShape{0.5f, 3.0f}, {50, 0, 0}, 1.5f},
        {"cylinder", CylinderShape{0.5f, 3.0f}, {60, 0, 0}, 1.5f},
        {"mesh", ramp, {70, 0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColliderDesc d;
        d.shape = c.shape;
        d.position = c.at;
        Collider* collider = world.createCollider(nullptr, d);
        ASSERT_NE(collider, nullptr);
        auto hit = world.raycast(c.at + glm::vec3(0, 10, 0), {0, -1, 0}, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, collider);
        EXPECT_NEAR(hit->point.y, c.at.y + c.top, 0.01f);
    }
}

TEST_F(PhysicsWorldRayTest, ManyThreadsCastingAtOnceSeeWhatOneThreadSees) {
    // A small town of boxes, some on bodies, some triggers.
    for (int i = 0; i < 400; ++i) {
        // A 20 by 20 grid with 3 m between centres, from -30 to 27 in x and z.
        const glm::vec3 p(float(i % 20) * 3.0f - 30.0f, 0.5f, float(i / 20) * 3.0f - 30.0f);
        if (i % 7 == 0) {
            Body* b = addBody(p, BodyType::Kinematic);
            addShape(b, CapsuleShape{0.4f, 1.5f}, false, i % 4);
        } else {
            addStaticBox(p, {0.6f, 0.5f + 0.1f * float(i % 5), 0.6f}, i % 11 == 0, i % 4);
        }
    }
    // Depends on i alone, so a thread can rebuild exactly the ray that the single-threaded pass
    // cast. One ray in three uses all layers; the others leave one out.
    auto ray = [](int i, glm::vec3& origin, glm::vec3& direction, uint32_t& mask) {
        const float a = 0.37f * float(i);
        origin = {std::sin(a) * 25.0f, 0.5f + float(i % 3) * 0.3f, std::cos(a * 1.3f) * 25.0f};
        direction = {std::cos(a), 0.05f * float(i % 5 - 2), std::sin(a)};
        mask = (i % 3 == 0) ? kAllLayers : ~(1u << (i % 4));
    };
    constexpr int kRays = 4000;
    std::vector<std::optional<RayHit>> expected(kRays);
    // The reference pass is finished before a thread starts, and the world is not stepped or
    // changed afterwards, so both passes query the same state.
    for (int i = 0; i < kRays; ++i) {
        glm::vec3 o, d;
        uint32_t m;
        ray(i, o, d, m);
        expected[i] = world.raycast(o, d, 40.0f, m, i % 2 == 0);
    }
    std::vector<std::optional<RayHit>> got(kRays);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Thread t takes t, t + 8, t + 16 and so on, 500 rays each. No two threads write the
            // same element and the vector never grows, so the results need no lock.
            for (int i = t; i < kRays; i += 8) {
                glm::vec3 o, d;
                uint32_t m;
                ray(i, o, d, m);
                got[i] = world.raycast(o, d, 40.0f, m, i % 2 == 0);
            }
        });
    }
    for (auto& th : threads) th.join();
    int hits = 0;
    for (int i = 0; i < kRays; ++i) {
        ASSERT_EQ(got[i].has_value(), expected[i].has_value()) << i;
        if (!got[i]) continue;
        ++hits;
        EXPECT_EQ(got[i]->collider, expected[i]->collider) << i;
        // Compared exactly: the same ray in an unchanged world runs the same arithmetic, so even a
        // tiny difference points to shared state between casts.
        EXPECT_EQ(got[i]->distance, expected[i]->distance) << i;
    }
    // Guards against an empty success: if most rays missed, the comparison above would prove
    // little.
    EXPECT_GT(hits, kRays / 4);
}

}  // namespace
}  // namespace engine::physics::test
