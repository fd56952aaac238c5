// A car on a plane, driven through the driver link as the traffic AI and the player drive it.
#include "tests/platform/kit/DriveFixture.h"

#include <cmath>

#include "platform/audio/AudioSource.h"

namespace engine::test {
namespace {

using DriveCar = DriveTest;

TEST_F(DriveCar, SettlesOnItsWheelsAndHoldsStillWithNoInput) {
    CarController* cc = car();
    seconds(2);
    ASSERT_NE(cc->vehicle(), nullptr);
    ASSERT_EQ(cc->vehicle()->wheelCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(cc->vehicle()->wheelInContact(i)) << i;
    const Vec3 rest = position();
    seconds(2);
    EXPECT_LT(glm::length(position() - rest), 0.02f);
    EXPECT_EQ(cc->currentGear(), 0);
}

TEST_F(DriveCar, DrivesForwardOnAccelAndWritesSpeedTimesTwoPointSeven) {
    CarController* cc = car();
    seconds(1);
    driver->accel = 1.0f;
    seconds(4);
    EXPECT_GT(position().z, 10.0f);
    EXPECT_NEAR(position().x, 0.0f, 0.3f);
    EXPECT_GT(cc->vehicle()->forwardSpeed(), 5.0f);
    EXPECT_GE(cc->currentGear(), 1);
    EXPECT_GT(driver->bodySpeedAtWrite, 5.0f);
    EXPECT_NEAR(driver->vehicleSpeed, driver->bodySpeedAtWrite * 2.7f, 1e-3f);
}

TEST_F(DriveCar, AComputerDriverKeepsToTheStreetSpeedAndSlowsForATurn) {
    struct Case {
        VehicleStatus status;
        float steer;
        float roadLimit;  // what the driver says the road asks (a junction's crossing speed)
        float minKmh, maxKmh;
    };
    const Case cases[] = {
        {VehicleStatus::AI, 0.0f, 0.0f, 34.0f, 44.0f},       // the limit, within its slack
        {VehicleStatus::AI, 1.0f, 0.0f, 10.0f, 28.0f},       // full lock: the turn's own, lower limit
        {VehicleStatus::AI, 0.0f, 20.0f, 16.0f, 24.0f},      // the road's lower limit
        {VehicleStatus::AI, 0.0f, 60.0f, 34.0f, 44.0f},      // ... never raises the street's
        {VehicleStatus::Player, 0.0f, 20.0f, 60.0f, 400.0f}, // the player is not held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.status) << " steer " << c.steer << " road "
                                          << c.roadLimit);
        SetUp();
        CarController* cc = car();
        cc->trafficSpeedLimit = 40.0f;
        driver->status = c.status;
        driver->roadLimit = c.roadLimit;
        seconds(1);
        driver->accel = 1.0f;
        driver->steer = c.steer;
        HubInputs::throttle = c.status == VehicleStatus::Player ? 1.0f : 0.0f;
        seconds(12);
        EXPECT_GE(cc->speedKmh(), c.minKmh);
        EXPECT_LE(cc->speedKmh(), c.maxKmh);
        TearDown();
    }
}

TEST_F(DriveCar, PositiveSteerTurnsRight) {
    car();
    seconds(1);
    driver->accel = 0.6f;
    driver->steer = 65.0f / 60.0f;  // the AI's full right
    seconds(2);
    EXPECT_GT(position().x, 2.0f);
    EXPECT_GT(heading(), 30.0f);
    EXPECT_LT(heading(), 180.0f);
    EXPECT_GT(vehicle->transform().up().y, 0.9f);  // still on its wheels
}

TEST_F(DriveCar, BrakeStopsIt) {
    CarController* cc = car();
    seconds(1);
    driver->accel = 1.0f;
    seconds(3);
    ASSERT_GT(cc->vehicle()->forwardSpeed(), 5.0f);
    driver->accel = 0.0f;
    driver->brake = true;
    seconds(4);
    EXPECT_NEAR(cc->vehicle()->forwardSpeed(), 0.0f, 0.1f);
}

TEST_F(DriveCar, NegativeAccelBacksUp) {
    CarController* cc = car();
    seconds(1);
    driver->accel = -1.0f;
    driver->steer = -65.0f / 40.0f;  // backing off at full lock
    seconds(3);
    EXPECT_LT(position().z, -1.5f);
    EXPECT_LT(cc->vehicle()->forwardSpeed(), -0.5f);
    EXPECT_EQ(cc->currentGear(), -1);
    EXPECT_GE(cc->vehicle()->forwardSpeed() * 3.6f, -cc->reverseTopSpeed - 2.0f);
}

TEST_F(DriveCar, AComputerDriverBacksOffAtWalkingPaceOnTheStreetsOnly) {
    struct Case {
        float streetLimit;  // 0: no street limit (the labs)
        float minKmh, maxKmh;  // the fastest it backs, km/h
    };
    const Case cases[] = {
        {40.0f, 5.0f, 10.0f},  // the street reversing limit, 8 km/h
        {0.0f, 15.0f, 32.0f},  // the vehicle's own reverse top speed, 30 km/h
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streetLimit);
        SetUp();
        CarController* cc = car();
        cc->trafficSpeedLimit = c.streetLimit;
        seconds(1);
        driver->accel = -1.0f;
        float fastest = 0.0f;
        for (int i = 0; i < 8 * 60; ++i) {
            seconds(1.0f / 60.0f);
            fastest = std::max(fastest, -cc->vehicle()->forwardSpeed() * 3.6f);
        }
        EXPECT_GE(fastest, c.minKmh);
        EXPECT_LE(fastest, c.maxKmh);
        TearDown();
    }
}

TEST_F(DriveCar, AStandingCarHoldsItsBrakesWhenBumpedUntilTheThrottleIsUsed) {
    CarController* cc = car();
    driver->status = VehicleStatus::Player;  // the player sits in it and touches nothing
    seconds(2);
    const Vec3 rest = position();
    // A knock from behind, as a traffic car running into it at about 15 km/h would give.
    rb()->setVelocity(rb()->velocity() + Vec3(0.0f, 0.0f, 4.0f));
    seconds(3);
    EXPECT_LT(glm::length(position() - rest), 2.0f) << "rolled on like a car left in neutral";
    EXPECT_NEAR(cc->vehicle()->forwardSpeed(), 0.0f, 0.1f);
    // The throttle lets it go again at once.
    HubInputs::throttle = 1.0f;
    seconds(2);
    EXPECT_GT(position().z - rest.z, 3.0f);
}

// Who drives decides which inputs count.
struct StatusCase {
    const char* name;
    VehicleStatus status;
    float hubThrottle;
    bool moves;
};

class DriveStatus : public DriveTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(DriveStatus, TakesTheInputsOfItsDriver) {
    CarController* cc = car();
    seconds(1);
    const Vec3 start = position();
    driver->status = GetParam().status;
    driver->accel = 1.0f;  // the AI's wish, taken only for status AI
    HubInputs::throttle = GetParam().hubThrottle;
    seconds(3);
    const float moved = glm::length(position() - start);
    if (GetParam().moves)
        EXPECT_GT(moved, 3.0f);
    else
        EXPECT_LT(moved, 0.05f);
    EXPECT_EQ(cc->status(), GetParam().status);
    // Speed is written whoever drives.
    EXPECT_NEAR(driver->vehicleSpeed, driver->bodySpeedAtWrite * 2.7f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, DriveStatus,
    ::testing::Values(StatusCase{"AI", VehicleStatus::AI, 0.0f, true},
                      StatusCase{"PlayerTakesTheHub", VehicleStatus::Player, 1.0f, true},
                      StatusCase{"PlayerWithoutHubInput", VehicleStatus::Player, 0.0f, false},
                      StatusCase{"EmptyOnIgnoresEveryone", VehicleStatus::EmptyOn, 1.0f, false},
                      StatusCase{"EmptyOffIgnoresEveryone", VehicleStatus::EmptyOff, 1.0f, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(DriveCar, SwitchedOffHidesTheLightsAndSilencesTheMotor) {
    CarController* cc = car();
    GameObject& lights = vehicle->createChild("Lights");
    GameObject& brakeLights = vehicle->createChild("BrakeLights");
    auto* motor = vehicle->createChild("Motor").addComponent<AudioSource>();
    cc->lights = Ref<GameObject>(lights.shared_from_this());
    cc->brakeLights = Ref<GameObject>(brakeLights.shared_from_this());
    cc->engineSound = refTo(motor);
    seconds(1);
    EXPECT_TRUE(lights.activeSelf());
    EXPECT_FALSE(brakeLights.activeSelf());
    const float idlePitch = motor->pitch;
    driver->accel = 1.0f;
    seconds(2);
    EXPECT_GT(motor->pitch, idlePitch);  // the motor note rises with the engine
    driver->accel = 0.0f;
    driver->brake = true;
    steps(2);
    EXPECT_TRUE(brakeLights.activeSelf());
    driver->status = VehicleStatus::EmptyOff;
    steps(2);
    EXPECT_FALSE(lights.activeSelf());
    EXPECT_FALSE(brakeLights.activeSelf());
    EXPECT_FALSE(motor->isPlaying());
}

TEST_F(DriveCar, AnAIVScriptNamingAnotherObjectUsesItsDriver) {
    CarController* cc = car();
    GameObject& brain = world->createObject("Brain");
    auto* other = brain.addComponent<StandInDriver>();
    (void)other;
    // A scene reference to an object resolves to its first component: the transform.
    cc->AIVScript = refTo<Component>(&brain.transform());
    cc->start();
    EXPECT_EQ(cc->driver(), static_cast<VehicleDriverLink*>(other));
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The visible wheels are objects of the car's model: they roll with the physics wheels and the
// front pair turns with the steering, while the rear pair keeps the car's heading.
TEST_F(DriveCar, WheelModelsRollAndSteerWithThePhysicsWheels) {
    CarController* cc = car();
    const Vec3 corners[] = {{-0.8f, -0.2f, 1.3f}, {0.8f, -0.2f, 1.3f}, {-0.8f, -0.2f, -1.3f}, {0.8f, -0.2f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = vehicle->createChild("Wheel" + std::to_string(i));
        w.transform().localPosition = corners[i];
        DriveWheel wheel;
        wheel.model = refTo(&w.transform());
        wheel.steer = i < 2;
        wheel.drive = wheel.handbrake = i >= 2;
        cc->wheels.push_back(wheel);
    }
    Transform& front = vehicle->find("Wheel0")->transform();
    Transform& rear = vehicle->find("Wheel2")->transform();
    seconds(1);
    driver->accel = 0.8f;
    seconds(1);
    // Rolling: the axle (the wheel's right) stays the car's, the tread turns about it.
    const Vec3 upBefore = rear.up();
    steps(3);
    EXPECT_GT(glm::length(rear.up() - upBefore), 0.05f) << "the rear wheel rolls";
    EXPECT_GT(glm::dot(rear.right(), vehicle->transform().right()), 0.99f);
    EXPECT_NEAR(glm::length(rear.position() - vehicle->transform().transformPoint(corners[2])), 0.0f, 0.4f)
        << "the model sits where its physics wheel is";

    driver->steer = 0.5f;
    steps(10);
    const float frontYaw = glm::degrees(std::acos(std::clamp(glm::dot(front.right(), vehicle->transform().right()), -1.0f, 1.0f)));
    EXPECT_NEAR(frontYaw, std::abs(cc->steerAngle()), 1.5f) << "the front wheel turns by the steering angle";
    EXPECT_GT(std::abs(cc->steerAngle()), 3.0f);
    EXPECT_GT(glm::dot(rear.right(), vehicle->transform().right()), 0.99f) << "the rear wheel does not steer";
}

}  // namespace
}  // namespace engine::test
