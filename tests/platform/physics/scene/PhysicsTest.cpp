// Ray queries as the traffic AI makes them.
#include "tests/platform/physics/scene/PhysicsSceneFixture.h"

#include <thread>

#include "platform/physics/scene/Physics.h"

namespace engine::test {
namespace {

// Builds one fixed scene along the z axis and casts rays through it, first from a table of cases
// and then in single tests for bodies, switched-off parts, threads and layer pairs. Looking along
// +z from the origin, a ray meets a wall at z 5, a trigger volume at 8 and the box under a body at
// 12, while another wall stands behind at z -6. The walls are on layer 3 and the body's box on
// layer 5, so the mask decides which of them may answer.
class RayTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        GameObject& near = object("NearWall", {0, 0, 5});
        near.layer = 3;
        box(near, {4, 4, 1});
        GameObject& zone = volume("Zone", {0, 0, 8}, {4, 4, 1});
        (void)zone;
        GameObject& car = object("Car", {0, 0, 12});
        car.layer = 5;
        body(car, false);
        GameObject& shell = object("Shell", {0, 0, 0}, &car);
        shell.layer = 5;
        box(shell, {2, 2, 2});
        GameObject& back = object("BackWall", {0, 0, -6});
        back.layer = 3;
        box(back, {4, 4, 1});
        steps(1);
    }
    static LayerMask layers(std::initializer_list<int> list) {
        LayerMask m{0};
        // Layer n is bit n, so {3, 5} gives 8 + 32 = 40. Numbers must stay within 0 to 31, since a
        // wider shift of a 32-bit value is undefined.
        for (int l : list) m.bits |= 1u << l;
        return m;
    }
};

struct RayCase {
    const char* name;
    Vec3 direction;
    float maxDistance;
    uint32_t mask;
    bool triggers;
    const char* hit;  // object name, or "" for none
    // Measured to the face the ray meets, not to the object's centre: a 1 m thick wall at z 5
    // gives 4.5. Not read when no hit is expected.
    float distance;
};

// The last two rows pin down a negative distance: its size is the reach and the direction is not
// reversed, so -6 reaches the face at 5.5 and -5 falls short. The direction of length 7 still
// reports 11, so distances are in world units, not multiples of the vector.
const RayCase kRays[] = {
    {"nearest_on_any_layer", {0, 0, 1}, 100, 0xffffffffu, false, "NearWall", 4.5f},
    {"mask_skips_layer_3", {0, 0, 1}, 100, 1u << 5, false, "Shell", 11.0f},
    {"too_short", {0, 0, 1}, 4.0f, 0xffffffffu, false, "", 0},
    {"trigger_only_on_request", {0, 0, 1}, 100, 1u << 0, true, "Zone", 7.5f},
    {"triggers_ignored_by_default", {0, 0, 1}, 100, 1u << 0, false, "", 0},
    {"unnormalised_direction", {0, 0, 7}, 100, 1u << 5, false, "Shell", 11.0f},
    {"backward", {0, 0, -1}, 100, 0xffffffffu, false, "BackWall", 5.5f},
    {"negative_distance_looks_along_the_direction", {0, 0, -1}, -6.0f, 0xffffffffu, false, "BackWall", 5.5f},
    {"negative_distance_too_short", {0, 0, -1}, -5.0f, 0xffffffffu, false, "", 0},
};

class RayCases : public RayTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayCases, ClosestHit) {
    const RayCase& c = GetParam();
    auto hit = Physics::raycast(*world, {0, 0, 0}, c.direction, c.maxDistance, LayerMask{c.mask}, c.triggers);
    if (std::string(c.hit).empty()) {
        // The streamed name is evaluated only when the check fails, which means hit holds a value,
        // so an empty result is never dereferenced.
        EXPECT_FALSE(hit.has_value()) << hit->gameObject->name;
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->name, c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rays, RayCases, ::testing::ValuesIn(kRays), [](const auto& i) { return i.param.name; });

TEST_F(RayTest, HitOnABodysChildNamesTheBodyAndItsRoot) {
    auto hit = Physics::raycast(*world, {0, 0, 0}, {0, 0, 1}, 100, layers({5}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "Shell");
    ASSERT_NE(hit->rigidbody, nullptr);
    EXPECT_EQ(hit->rigidbody->gameObject().name, "Car");
    // The hit's transform is the body's, while its gameObject is the child that carries the
    // collider.
    EXPECT_EQ(hit->transform->gameObject().name, "Car");
    EXPECT_EQ(hit->transform->root().gameObject().name, "Car");
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 11.0f, 1e-3f);
}

TEST_F(RayTest, RayFromInsideABodyDoesNotSeeIt) {
    // The start is the centre of Shell, which spans z 11 to 13. Layer 5 is in the mask, so it is
    // the start inside the box, not the filter, that leaves it out.
    auto hit = Physics::raycast(*world, {0, 0, 12}, {0, 0, -1}, 100, layers({3, 5}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "NearWall");
}

TEST_F(RayTest, HiddenAndDisabledCollidersAreNotHit) {
    world->find("NearWall")->setActive(false);
    auto hit = Physics::raycast(*world, {0, 0, 0}, {0, 0, 1}, 100, layers({3, 5}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "Shell");
    world->find("Car/Shell")->getComponent<BoxCollider>()->setEnabled(false);
    // No step runs after either change, so a query must already respect them.
    EXPECT_FALSE(Physics::raycast(*world, {0, 0, 0}, {0, 0, 1}, 100, layers({3, 5})));
}

TEST_F(RayTest, ManyThreadsCastTogether) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                auto hit = Physics::raycast(*world, {0, 0, 0}, {0, 0, 1}, 100, layers({5}));
                // Workers only count failures in the shared atomic; the check itself waits until
                // all have joined. The world is neither stepped nor changed meanwhile.
                if (!hit || hit->gameObject->name != "Shell") ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(RayTest, LayersThatDoNotMeet) {
    floor();
    GameObject& ghost = object("Ghost", {0, 3, 20});
    ghost.layer = 7;
    box(ghost);
    body(ghost);
    Physics::setLayersCollide(*world, 0, 7, false);
    steps(100);
    EXPECT_LT(ghost.transform().position().y, -1.0f);  // fell through the floor
}

}  // namespace
}  // namespace engine::test
