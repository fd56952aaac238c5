// tests/platform/kit/DriveFixture.h — a running World with a plane, and cars and bikes built
// the way a scene builds them, driven by a stand-in for the game's driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kit/BikeController.h"
#include "platform/kit/CarController.h"
#include "platform/kit/KitDriveTypes.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine::test {

// What the game's traffic driver publishes, set by the test.
class StandInDriver : public Component, public VehicleDriverLink {
public:
    VehicleStatus status = VehicleStatus::AI;
    float accel = 0.0f;
    float steer = 0.0f;
    bool brake = false;
    float roadLimit = 0.0f;  // km/h, 0 = none
    // The two starting values disagree on purpose: -1 against -1 * 2.7 = -2.7, so a test comparing
    // them fails if no speed was ever written.
    float vehicleSpeed = -1.0f;
    float bodySpeedAtWrite = -1.0f;  // the body's speed when vehicleSpeed was written

    VehicleStatus driverStatus() const override { return status; }
    float driverAccel() const override { return accel; }
    float driverSteer() const override { return steer; }
    bool driverBrake() const override { return brake; }
    float driverSpeedLimit() const override { return roadLimit; }
    void setVehicleSpeed(float speed) override {
        vehicleSpeed = speed;
        // Sampled in the same call, because a later physics step would change the body's speed and
        // spoil the comparison. Without a Rigidbody on this object the old sample stays.
        if (auto* rb = getComponent<Rigidbody>()) bodySpeedAtWrite = rb->speed();
    }
};
REFLECT(StandInDriver)

class DriveTest : public ::testing::Test {
protected:
    // Tests that loop over cases also call this by hand, so it must reset whatever outlives a
    // World.
    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        registerPhysicsTypes();
        registerKitDriveTypes();
        world = std::make_unique<World>();
        Time::setTimeScale(1.0f);
        log::clearCaptured();
        // These inputs are static: a throttle left at 1 by one case would drive the player's car
        // in the next.
        HubInputs::throttle = HubInputs::steering = 0.0f;
        HubInputs::brake = HubInputs::handbrake = false;
        GameObject& ground = world->createObject("Ground");
        // The box is 1 thick, so a centre at -0.5 puts its top at y = 0.
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.addComponent<BoxCollider>()->size = {1000, 1, 1000};
    }
    // Leaves `vehicle` and `driver` dangling until the next car() or bike(). A second call finds
    // no world and does nothing.
    void TearDown() override { world.reset(); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world->frame(Clock::kFixedStep);
    }
    // Adding 0.5 rounds to the nearest step, so a quotient just under a whole number loses none;
    // less than half a step runs nothing.
    void seconds(float s) { steps(static_cast<int>(s / Clock::kFixedStep + 0.5f)); }

    // A 1200 kg car at the origin facing +z, on the default wheel layout.
    CarController* car(Vec3 at = Vec3(0, 1, 0)) {
        GameObject& o = world->createObject("Car");
        o.transform().localPosition = at;
        auto* rb = o.addComponent<Rigidbody>();
        rb->mass = 1200.0f;
        rb->centreOfMass = {0, -0.3f, 0};
        GameObject& shell = o.createChild("Shell");
        // The shell spans -0.2 to 0.6 about the car's origin. Starting at y = 1 its underside is
        // 0.8 up, so the car first has to drop and settle.
        shell.transform().localPosition = {0, 0.2f, 0};
        shell.addComponent<BoxCollider>()->size = {1.8f, 0.8f, 4.2f};
        driver = o.addComponent<StandInDriver>();
        driver->status = VehicleStatus::AI;
        // The helpers below follow the vehicle built last.
        vehicle = &o;
        return o.addComponent<CarController>();
    }
    // A 200 kg motorbike.
    BikeController* bike(Vec3 at = Vec3(0, 1, 0)) {
        GameObject& o = world->createObject("Bike");
        o.transform().localPosition = at;
        auto* rb = o.addComponent<Rigidbody>();
        rb->mass = 200.0f;
        rb->centreOfMass = {0, -0.2f, 0};
        GameObject& frame = o.createChild("Frame");
        frame.addComponent<BoxCollider>()->size = {0.4f, 0.6f, 1.8f};
        driver = o.addComponent<StandInDriver>();
        vehicle = &o;
        return o.addComponent<BikeController>();
    }
    Rigidbody* rb() const { return vehicle->getComponent<Rigidbody>(); }
    Vec3 position() const { return vehicle->transform().position(); }
    float heading() const {  // degrees, positive = turned right
        const Vec3 f = vehicle->transform().forward();
        // +z reads 0 and +x reads 90. The range ends at 180, so a right turn of 190 reads -170.
        return glm::degrees(std::atan2(f.x, f.z));
    }

    // Owns every object; the two pointers below only borrow from it.
    std::unique_ptr<World> world;
    GameObject* vehicle = nullptr;
    StandInDriver* driver = nullptr;
};

}  // namespace engine::test
