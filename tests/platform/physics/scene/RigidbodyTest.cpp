// Bodies as game code drives them: drag, teleports, kinematic switches, explosions.
#include "tests/platform/physics/scene/PhysicsSceneFixture.h"

#include <cmath>

namespace engine::test {
namespace {

using RigidbodyTest = PhysicsSceneTest;

// Drives bodies through their velocity, drag, mass, constraints and transforms, runs fixed steps
// and compares the motion with values worked out by hand. Steps last 0.02 s, so 50 of them make
// one second. Objects get their box before their body, and tests that need undisturbed speeds or
// rotation pass false to body() to leave gravity out.
struct DragCase {
    float drag;
    float speedAfterOneSecond;  // from 10 m/s, no gravity: 10 × (1 - drag × 0.02)^50
};

class DragTest : public PhysicsSceneTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, SlowsByTheStepRule) {
    GameObject& car = object("Car");
    box(car);
    Rigidbody* rb = body(car, false);
    rb->drag = GetParam().drag;
    rb->setVelocity({0, 0, 10});
    steps(50);
    // One percent plus a small fixed amount suits both ends of the range: drag 5 leaves about 0.05
    // m/s and drag 0.01 about 9.9 m/s.
    EXPECT_NEAR(rb->speed(), GetParam().speedAfterOneSecond, 0.01f * GetParam().speedAfterOneSecond + 1e-3f);
}

// The bases are 1 - 5 × 0.02 = 0.9 and 1 - 0.01 × 0.02 = 0.9998.
INSTANTIATE_TEST_SUITE_P(GameDragValues, DragTest,
                         ::testing::Values(DragCase{5.0f, 10.0f * std::pow(0.9f, 50.0f)},
                                           DragCase{0.01f, 10.0f * std::pow(0.9998f, 50.0f)}));

TEST_F(RigidbodyTest, DragChangedAtRunTimeTakesEffect) {
    GameObject& car = object("Car");
    box(car);
    Rigidbody* rb = body(car, false);
    rb->setVelocity({0, 0, 10});
    steps(10);
    EXPECT_NEAR(rb->speed(), 10.0f, 1e-3f);
    rb->drag = 5.0f;  // the driven vehicle's brake-on-leave value
    steps(10);
    // Only the ten steps since the change count: 10 × 0.9^10 is about 3.49 m/s.
    EXPECT_NEAR(rb->speed(), 10.0f * std::pow(0.9f, 10.0f), 0.05f);
}

TEST_F(RigidbodyTest, TransformMovedByGameCodeTeleportsADynamicBody) {
    floor();
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    Rigidbody* rb = body(crate);
    steps(20);
    // Only the transform is written; the body has to pick the new place up in the next step
    // instead of overwriting it with its own.
    crate.transform().setPosition({30, 10, -4});
    steps(1);
    EXPECT_NEAR(rb->position().x, 30.0f, 1e-4f);
    EXPECT_NEAR(rb->position().z, -4.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 10.0f, 0.05f);
    // It falls from there and lands.
    steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(crate.transform().position().x, 30.0f, 0.05f);
}

TEST_F(RigidbodyTest, MadeDynamicAndBlownUpInOneCallSequence) {
    floor();
    GameObject& barrel = object("Barrel", {0, 0.5f, 0});
    box(barrel);
    Rigidbody* rb = body(barrel);
    rb->mass = 50.0f;
    rb->isKinematic = true;
    steps(5);
    // The barrel's death: non-kinematic, then the explosion at its own position.
    rb->isKinematic = false;
    rb->addExplosionForce(600.0f, barrel.transform().position(), 5.0f, 10.0f);
    // Read before any step, so both the kinematic switch and the impulse must act at once. The
    // blast sits at the barrel's own position, which gives no outward direction, and the push is
    // expected to go upwards.
    EXPECT_NEAR(rb->velocity().y, 12.0f, 0.2f);  // 600 N·s on 50 kg, straight up
    steps(10);
    EXPECT_GT(barrel.transform().position().y, 2.0f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeRotation) {
    GameObject& walker = object("Walker");
    box(walker);
    Rigidbody* rb = body(walker, false);
    rb->constraints.freezeRotationX = true;
    rb->constraints.freezeRotationZ = true;
    steps(1);
    rb->addTorque({100, 100, 100}, ForceMode::Impulse);
    steps(5);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().z, 0.0f, 1e-5f);
    // The torque is equal on all three axes, so spin about y shows that it did act and that only x
    // and z are held.
    EXPECT_GT(std::abs(rb->angularVelocity().y), 1.0f);
}

TEST_F(RigidbodyTest, ScaledObjectsGetScaledShapes) {
    floor();
    GameObject& slab = object("Slab", {0, 5, 0});
    slab.transform().localScale = {1, 4, 1};
    box(slab);
    body(slab);
    steps(150);
    EXPECT_NEAR(slab.transform().position().y, 2.0f, 0.05f);  // 4 high, resting on y = 0
    // Rescaled after the body has come to rest, so the shape must follow later changes too: at 2
    // high its centre settles at 1.
    slab.transform().localScale = {1, 2, 1};
    steps(150);
    EXPECT_NEAR(slab.transform().position().y, 1.0f, 0.05f);
}

TEST_F(RigidbodyTest, SystemGoesAwayWithItsWorld) {
    GameObject& crate = object("Crate");
    box(crate);
    body(crate);
    steps(2);
    // A weak pointer watches the system without keeping it alive, so it expires only if the
    // world's destruction releases the last owner.
    std::weak_ptr<PhysicsSystem> weak = PhysicsSystem::find(*world);
    ASSERT_FALSE(weak.expired());
    world.reset();
    EXPECT_TRUE(weak.expired());
    world = std::make_unique<World>();
    // Looking up must not create a system, nor return the one of the destroyed world.
    EXPECT_EQ(PhysicsSystem::find(*world), nullptr);
}

}  // namespace
}  // namespace engine::test
