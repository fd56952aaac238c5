// Bodies in a real Bullet world: falling, drag, forces, explosions, kinematic switching.
#include <cmath>

#include "tests/platform/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

using BodyTest = PhysicsTest;

// Moves single bodies through stepped Bullet worlds and compares their positions and velocities
// with values worked out by hand. A test places a body, changes it through drag, force, pose or
// mode calls, advances the world in 0.02 s steps and reads the body back. Gravity is switched off
// where only the tested effect may change the motion. Table-driven tests destroy the body or build
// a fresh local world for each case, so one case cannot disturb the next.
TEST_F(BodyTest, DroppedBoxFallsFreelyThenRestsOnTheFloor) {
    addFloor();
    Body* box = addBoxBody({0.0f, 5.0f, 0.0f});
    steps(25);  // 0.5 s of free fall: 5 - g t^2 / 2 = 3.77 (semi-implicit Euler falls a little further)
    // Updating velocity before position gives a fall of 9.81 * 0.0004 * (1 + ... + 25) = 1.28 m,
    // so y ends near 3.72. The tolerance of 0.15 covers that gap of 0.05 to the formula.
    EXPECT_NEAR(box->position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_LT(box->linearVelocity().y, -4.5f);
    // Four more seconds. The whole fall takes under one, and the rest lets the impact settle
    // before the box must lie still with its centre one half extent above the floor.
    steps(200);
    EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(box->linearVelocity()), 0.0f, 0.01f);
    EXPECT_NEAR(box->position().x, 0.0f, 1e-3f);
}

// velocity *= 1 - drag * dt per 0.02 s step, never below zero.
TEST_F(BodyTest, LinearAndAngularDragFollowTheGameRule) {
    struct Case {
        float drag;
        int steps;
        float keep;  // expected fraction of the speed left
    };
    // A drag of 5 keeps 1 - 5 * 0.02 = 0.9 of the speed per step, so 50 steps keep about 0.005. A
    // drag of 400 gives a raw factor of -7, which without the clamp would throw the body backwards
    // at seven times its speed.
    const Case cases[] = {
        {5.0f, 1, 0.9f},
        {5.0f, 50, std::pow(0.9f, 50.0f)},
        {0.01f, 50, std::pow(0.9998f, 50.0f)},
        {0.0f, 50, 1.0f},
        {50.0f, 1, 0.0f},   // drag * dt = 1: stops at once
        {400.0f, 1, 0.0f},  // beyond: clamped, never reverses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << ", " << c.steps << " steps");
        Body* body = addBoxBody({0.0f, 10.0f, 0.0f}, BodyType::Dynamic, false);
        body->setLinearDrag(c.drag);
        body->setAngularDrag(c.drag);
        body->setLinearVelocity({10.0f, 0.0f, 0.0f});
        body->setAngularVelocity({0.0f, 2.0f, 0.0f});
        steps(c.steps);
        EXPECT_NEAR(body->linearVelocity().x, 10.0f * c.keep, 1e-3f);
        EXPECT_NEAR(body->angularVelocity().y, 2.0f * c.keep, 1e-3f);
        // The next case spawns its box at the same spot; a leftover one would overlap it and the
        // contact would spoil the velocities.
        world.destroyBody(body);
    }
}

TEST_F(BodyTest, DragFiveStopsASlidingBodyWhileDragOneHundredthBarelySlowsIt) {
    struct Case {
        float drag;
        float minSpeed, maxSpeed;  // after one second
    };
    // After 50 steps from 10 m/s, drag 5 leaves 10 * 0.9^50 = 0.05 and drag 0.01 leaves 10 *
    // 0.9998^50 = 9.90, each inside its band.
    const Case cases[] = {{5.0f, 0.0f, 0.1f}, {0.01f, 9.8f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag);
        PhysicsWorld local;
        ColliderDesc floor;
        floor.shape = BoxShape{{500.0f, 0.5f, 500.0f}};
        floor.position = {0.0f, -0.5f, 0.0f};
        floor.friction = 0.0f;  // only drag slows it
        local.createCollider(nullptr, floor);
        BodyDesc bd;
        bd.position = {0.0f, 0.5f, 0.0f};
        Body* body = local.createBody(bd);
        ColliderDesc shape;
        shape.shape = BoxShape{{0.5f, 0.5f, 0.5f}};
        shape.friction = 0.0f;
        local.createCollider(body, shape);
        body->setLinearDrag(c.drag);
        body->setLinearVelocity({0.0f, 0.0f, 10.0f});
        for (int i = 0; i < 50; ++i) local.step();
        const float speed = glm::length(body->linearVelocity());
        EXPECT_GE(speed, c.minSpeed);
        EXPECT_LE(speed, c.maxSpeed);
    }
}

TEST_F(BodyTest, ForceModesChangeVelocityAsNamed) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity along x after one step, mass 2, input 10
    };
    // Mass 2 and a step of 0.02 s keep the four results apart: 0.1, 0.2, 5 and 10. Only Force and
    // Impulse divide by the mass, and only Force and Acceleration scale with the step.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Body* body = addBody({0.0f, 10.0f, 0.0f}, BodyType::Dynamic, false, 2.0f);
        addShape(body, SphereShape{0.5f});
        body->addForce({10.0f, 0.0f, 0.0f}, c.mode);
        world.step();
        EXPECT_NEAR(body->linearVelocity().x, c.expected, 1e-4f);
        world.step();  // forces last one step only
        // A force that was kept would have doubled the first row to 0.2 by now. Bodies start with
        // no linear drag, so the speed has to stay exactly where it was.
        EXPECT_NEAR(body->linearVelocity().x, c.expected, 1e-4f);
        world.destroyBody(body);
    }
}

TEST_F(BodyTest, ExplosionFallsOffWithDistanceAndLeansUpwards) {
    struct Case {
        const char* what;
        glm::vec3 bodyAt;
        float radius, upwards;
        glm::vec3 velocity;  // strength 10 as an impulse on mass 1, explosion at the origin
    };
    // Falloff uses the distance to the unshifted centre: 10 * (1 - 3 / 5) = 4. The modifier of 4
    // then only turns the push, from (0, -4, 0) to (3, 0, 0), which is (0.6, 0.8). Measured from
    // the lowered centre the distance would be 5 and nothing would be left.
    const Case cases[] = {
        {"falls off linearly", {3, 0, 0}, 5, 0, {4, 0, 0}},
        {"nothing beyond the radius", {6, 0, 0}, 5, 0, {0, 0, 0}},
        {"radius 0 reaches anywhere at full strength", {60, 0, 0}, 0, 0, {10, 0, 0}},
        {"upwards modifier lowers the centre", {3, 0, 0}, 5, 4, {4 * 0.6f, 4 * 0.8f, 0}},
        {"centre on the body with a modifier pushes up", {0, 0, 0}, 5, 10, {0, 10, 0}},
        {"no direction at all pushes straight up", {0, 0, 0}, 5, 0, {0, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Body* body = addBody(c.bodyAt, BodyType::Dynamic, false);
        addShape(body, SphereShape{0.5f});
        body->addExplosionForce(10.0f, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        // Read without a step in between: an impulse has to show in the velocity as soon as the
        // call returns.
        const glm::vec3 v = body->linearVelocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
        world.destroyBody(body);
    }
}

TEST_F(BodyTest, ExplosionAtItsOwnPositionLiftsARestingBox) {
    addFloor();
    Body* box = addBoxBody({0.0f, 0.5f, 0.0f});
    // Lets the contact with the floor settle, so that the blast starts from a box at rest.
    steps(20);
    ASSERT_NEAR(box->position().y, 0.5f, 0.02f);
    box->addExplosionForce(600.0f, box->position(), 5.0f, 10.0f);  // the barrel's numbers
    // Rising more than 1 m in these 0.2 s takes over 5 m/s on average. The centre lies on the box
    // itself, so the push must be straight up, with no drift in x or z.
    steps(10);
    EXPECT_GT(box->position().y, 1.5f);
    EXPECT_NEAR(box->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(box->position().z, 0.0f, 1e-3f);
}

TEST_F(BodyTest, KinematicBodyHoldsStillUntilMadeDynamicThenTakesTheBlastAtOnce) {
    addFloor();
    Body* target = addBoxBody({0.0f, 0.5f, 0.0f}, BodyType::Kinematic);
    target->addForce({0.0f, 1000.0f, 0.0f});  // ignored while kinematic
    target->addExplosionForce(600.0f, target->position(), 5.0f, 10.0f);
    steps(10);
    EXPECT_FLOAT_EQ(target->position().y, 0.5f);
    EXPECT_TRUE(target->isKinematic());

    // One call sequence, no step between: dynamic, then the explosion.
    target->setKinematic(false);
    // The body has to accept forces from the moment it is switched. If the change waited for the
    // next step, this blast would be ignored like the one above.
    target->addExplosionForce(600.0f, target->position(), 5.0f, 10.0f);
    world.step();
    EXPECT_GT(target->linearVelocity().y, 5.0f);
    steps(10);
    EXPECT_GT(target->position().y, 1.5f);

    // Kinematic again: held wherever it is, gravity or not.
    target->setKinematic(true);
    // Taken after the switch, while the box was still flying upwards, so the check also shows that
    // its old velocity no longer carries it.
    const float held = target->position().y;
    steps(10);
    EXPECT_FLOAT_EQ(target->position().y, held);
}

TEST_F(BodyTest, KinematicBodyMovedByPosePushesDynamicBodiesButTeleportDoesNot) {
    addFloor();
    Body* pusher = addBoxBody({-2.0f, 0.5f, 0.0f}, BodyType::Kinematic);
    Body* crate = addBoxBody({0.0f, 0.5f, 0.0f});
    steps(10);
    for (int i = 0; i < 50; ++i) {  // 3 m/s towards +x
        // setPose comes before each step because the step turns the change of pose into velocity:
        // 0.06 m in 0.02 s is 3 m/s. That velocity is what pushes the crate.
        pusher->setPose(pusher->position() + glm::vec3(0.06f, 0.0f, 0.0f), pusher->rotation());
        world.step();
    }
    EXPECT_NEAR(pusher->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(pusher->linearVelocity().x, 3.0f, 1e-3f);
    // The pusher's front face ends at 1.0 + 0.5 = 1.5, so a crate centred beyond it has been moved
    // and not passed through.
    EXPECT_GT(crate->position().x, 1.5f);  // shoved ahead of it

    // A teleport carries no velocity: nothing is flung.
    Body* other = addBoxBody({10.0f, 0.5f, 0.0f});
    steps(10);
    // The jump runs from x = 1 to 20, across the box at x = 10. Treated as motion it would mean 19
    // m in one step, or 950 m/s.
    pusher->teleport({20.0f, 0.5f, 0.0f}, pusher->rotation());
    world.step();
    EXPECT_NEAR(glm::length(pusher->linearVelocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(other->position().x, 10.0f, 1e-3f);
}

TEST_F(BodyTest, FrozenRotationAxesDoNotTurn) {
    Body* body = addBoxBody({0.0f, 10.0f, 0.0f}, BodyType::Dynamic, false);
    body->setAngularFactor({0.0f, 1.0f, 0.0f});  // only yaw stays free
    body->addTorque({5.0f, 5.0f, 5.0f}, ForceMode::Impulse);
    steps(5);
    const glm::vec3 w = body->angularVelocity();
    EXPECT_FLOAT_EQ(w.x, 0.0f);
    // A solid 1 kg unit cube has a moment of inertia of 1/6, so an impulse of 5 turns it at about
    // 30 rad/s. The low bound only shows that yaw is not frozen too.
    EXPECT_GT(w.y, 1.0f);
    EXPECT_FLOAT_EQ(w.z, 0.0f);
}

TEST_F(BodyTest, PoseIsTheBodyOriginWhateverTheCentreOfMass) {
    BodyDesc d;
    d.position = {1.0f, 2.0f, 3.0f};
    d.rotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    // Bullet places a rigid body by its centre of mass, so an offset one shows whether poses are
    // converted to and from the body's own origin.
    d.centreOfMass = {0.0f, -0.4f, 0.2f};
    d.useGravity = false;
    Body* body = world.createBody(d);
    addShape(body, BoxShape{{1.0f, 0.5f, 2.0f}});
    EXPECT_NEAR(glm::length(body->position() - d.position), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(body->worldCentreOfMass() - (d.position + d.rotation * d.centreOfMass)), 0.0f, 1e-5f);
    // The shape has to be shifted against the new centre. Left at its old offset it would sit 0.4
    // too high or low, which the ray below would find.
    body->setCentreOfMass({0.0f, 0.0f, 0.0f});  // moving it leaves the body where it is
    EXPECT_NEAR(glm::length(body->position() - d.position), 0.0f, 1e-5f);
    // The shape stays put in the world too: a ray finds its top face at y = 2.5.
    auto hit = world.raycast({1.0f, 10.0f, 3.0f}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);
}

TEST_F(BodyTest, BadValuesAreRefusedWithAnErrorAndChangeNothing) {
    BodyDesc massless;
    massless.mass = 0.0f;
    EXPECT_EQ(world.createBody(massless), nullptr);
    BodyDesc dragged;
    dragged.linearDrag = -1.0f;
    EXPECT_EQ(world.createBody(dragged), nullptr);

    Body* body = addBoxBody({0.0f, 1.0f, 0.0f});
    body->setMass(-3.0f);
    body->setLinearDrag(-1.0f);
    // NaN fails every ordinary comparison, so a plain check for values below zero would let it
    // through.
    body->setAngularDrag(NAN);
    body->setPose({NAN, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    EXPECT_FLOAT_EQ(body->linearDrag(), 0.0f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 0.05f);
    // The refused pose had a valid y of 0, so y still being 1 shows that the pose was dropped as a
    // whole and not component by component.
    EXPECT_FLOAT_EQ(body->position().y, 1.0f);
    const auto errors = errorsLogged();
    // Two refused createBody calls and four refused setters log one error each, in call order,
    // which makes index 2 the one from setMass.
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_NE(errors[0].find("createBody"), std::string::npos);
    EXPECT_NE(errors[2].find("mass"), std::string::npos);
}

}  // namespace
}  // namespace engine::physics::test
