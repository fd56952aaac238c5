// Ray-cast vehicles and their filtered ground probe in a real Bullet world.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/FilteredVehicleRaycaster.h"
#include "platform/physics/RaycastVehicle.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

class RaycastVehicleTest : public PhysicsTest {
protected:
    // A 1200 kg car: body origin at the chassis centre, wheels 0, 1 front (steering), 2, 3 rear.
    RaycastVehicle* addCar(glm::vec3 at, uint32_t groundMask = kAllLayers) {
        chassis = addBody(at, BodyType::Dynamic, true, 1200.0f);
        addShape(chassis, BoxShape{{0.9f, 0.3f, 2.0f}});
        RaycastVehicle* car = world.createVehicle(chassis, groundMask);
        for (float z : {1.3f, -1.3f})
            for (float x : {-0.8f, 0.8f}) {
                WheelDesc w;
                w.connectionPoint = {x, -0.1f, z};
                w.suspensionRestLength = 0.3f;
                w.radius = 0.35f;
                w.steering = z > 0;
                EXPECT_GE(car->addWheel(w), 0);
            }
        return car;
    }
    void drive(RaycastVehicle* car, float force, float steer, float brake) {
        for (int i = 0; i < 4; ++i) {
            car->setEngineForce(i, i >= 2 ? force : 0.0f);
            car->setSteering(i, i < 2 ? steer : 0.0f);
            car->setBrake(i, brake);
        }
    }
    Body* chassis = nullptr;
};

TEST_F(RaycastVehicleTest, ACarSettlesOnItsWheels) {
    addFloor();
    RaycastVehicle* car = addCar({0, 1.0f, 0});
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->wheelCount(), 4);
    steps(150);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(car->wheelInContact(i)) << i;
        EXPECT_NEAR(car->wheelPose(i).position.y, 0.35f, 0.02f) << i;  // wheel centre one radius up
        EXPECT_GT(car->suspensionLength(i), 0.1f);
        EXPECT_LT(car->suspensionLength(i), 0.3f);
    }
    EXPECT_GT(chassis->position().y, 0.5f);  // held up by the suspension, not lying on the floor
    EXPECT_NEAR(car->forwardSpeed(), 0.0f, 0.05f);
}

TEST_F(RaycastVehicleTest, EngineDrivesForwardSteeringTurnsRightAndBrakesStop) {
    addFloor();
    RaycastVehicle* car = addCar({0, 1.0f, 0});
    steps(100);

    // Wheels show the steering: the front axle turns with it, positive = towards +x.
    drive(car, 0.0f, 0.3f, 0.0f);
    world.step();
    const glm::vec3 axle = car->wheelPose(0).rotation * glm::vec3(1, 0, 0);
    EXPECT_NEAR(axle.z, -std::sin(0.3f), 0.02f);
    EXPECT_NEAR(car->steering(0), 0.3f, 1e-6f);

    drive(car, 3000.0f, 0.0f, 0.0f);
    steps(100);
    EXPECT_GT(car->forwardSpeed(), 3.0f);
    EXPECT_NEAR(car->speedKmh(), car->forwardSpeed() * 3.6f, 1e-4f);
    EXPECT_GT(chassis->position().z, 3.0f);
    EXPECT_NEAR(chassis->position().x, 0.0f, 0.1f);
    EXPECT_GT(car->wheelSpin(2), 5.0f);  // rolling forwards

    const float xBefore = chassis->position().x;
    drive(car, 3000.0f, 0.3f, 0.0f);
    steps(50);
    EXPECT_GT(chassis->position().x, xBefore + 0.5f);  // turned towards +x

    drive(car, 0.0f, 0.0f, 100.0f);
    steps(150);
    EXPECT_NEAR(car->forwardSpeed(), 0.0f, 0.1f);
}

TEST_F(RaycastVehicleTest, WheelsFindNoGroundOutsideTheGroundMask) {
    addFloor(4);
    RaycastVehicle* car = addCar({0, 1.0f, 0}, ~(1u << 4));
    steps(100);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(car->wheelInContact(i)) << i;
    EXPECT_NEAR(chassis->position().y, 0.3f, 0.02f);  // the hull rests on the floor
    car->setGroundMask(kAllLayers);
    steps(100);
    EXPECT_TRUE(car->wheelInContact(0));
    EXPECT_GT(chassis->position().y, 0.5f);
}

TEST_F(RaycastVehicleTest, BadWheelsAndIndicesAreLoggedAndIgnored) {
    addFloor();
    RaycastVehicle* car = addCar({0, 1.0f, 0});
    WheelDesc bad;
    bad.radius = 0.0f;
    EXPECT_EQ(car->addWheel(bad), -1);
    car->setEngineForce(7, 100.0f);
    EXPECT_FLOAT_EQ(car->steering(-1), 0.0f);
    car->setWheelControls(4, 100.0f, 0.2f, 1.0f);
    EXPECT_EQ(car->wheelCount(), 4);
    EXPECT_EQ(errorsLogged().size(), 4u);
    // All three at once, each as its own setter takes it: a value that is not a number is ignored.
    car->setWheelControls(0, 100.0f, 0.2f, 1.0f);
    car->setWheelControls(0, NAN, NAN, -1.0f);
    EXPECT_FLOAT_EQ(car->steering(0), 0.2f);
    EXPECT_EQ(world.createVehicle(nullptr), nullptr);
}

TEST_F(RaycastVehicleTest, TwoCarsPressedSideBySideScrapePastInsteadOfDraggingEachOtherAlong) {
    // One car rolls free, the other drives past steering into its side: whatever the bodies'
    // materials, vehicle bodies slide along each other, so the free one is hardly carried along.
    addFloor();
    RaycastVehicle* free = addCar({0, 1.0f, 0});
    Body* freeChassis = chassis;
    RaycastVehicle* passing = addCar({1.85f, 1.0f, -3.0f});
    steps(100);
    const glm::vec3 rest = freeChassis->position();
    drive(free, 0.0f, 0.0f, 0.0f);
    drive(passing, 3000.0f, -0.25f, 0.0f);
    steps(150);
    EXPECT_LT(freeChassis->position().z - rest.z, 1.0f);
    EXPECT_GT(chassis->position().z, 5.0f) << "the other got past";
}

TEST_F(RaycastVehicleTest, DestroyingTheChassisRemovesItsVehicle) {
    addFloor();
    addCar({0, 1.0f, 0});
    steps(5);
    world.destroyBody(chassis);
    steps(5);  // no wheel acts on a body that is gone
    EXPECT_EQ(world.bodyCount(), 0u);
}

// The probe under each wheel: straight down from y = 4 to y = -1.
TEST_F(RaycastVehicleTest, FilteredRaycasterSkipsMaskedLayersTriggersAndItsOwnBody) {
    addFloor(0);
    addStaticBox({0, 0.5f, 0}, {1, 0.5f, 1}, false, 5);  // a kerb on layer 5, top at y = 1
    addStaticBox({0, 2.0f, 0}, {1, 0.25f, 1}, true, 0);  // a trigger volume, bottom at y = 1.75
    Body* own = addBody({0, 3.0f, 0}, BodyType::Kinematic);  // the car's own hull, under the origin
    addShape(own, BoxShape{{1, 0.25f, 1}});

    struct Case {
        const char* what;
        uint32_t mask;
        float hitY;
    };
    const Case cases[] = {
        {"everything it may see", kAllLayers, 1.0f},
        {"kerb layer masked out", ~(1u << 5), 0.0f},
        {"only the kerb layer", 1u << 5, 1.0f},
        {"nothing", 0u, -100.0f},
    };
    const btVector3 from(0, 4, 0), to(0, -1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilteredVehicleRaycaster probe(world, own, c.mask);
        btVehicleRaycaster::btVehicleRaycasterResult result;
        void* object = probe.castRay(from, to, result);
        if (c.hitY < -50.0f) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_NEAR(result.m_hitPointInWorld.y(), c.hitY, 1e-3f);
        EXPECT_NEAR(result.m_distFraction, (4.0f - c.hitY) / 5.0f, 1e-4f);
        EXPECT_NEAR(result.m_hitNormalInWorld.y(), 1.0f, 1e-4f);
    }
    // Bullet's own probe would have stopped at the hull.
    btDefaultVehicleRaycaster plain(world.bulletWorld());
    btVehicleRaycaster::btVehicleRaycasterResult result;
    ASSERT_NE(plain.castRay(from, to, result), nullptr);
    EXPECT_NEAR(result.m_hitPointInWorld.y(), 3.25f, 1e-3f);
}

}  // namespace
}  // namespace engine::physics::test
