// Computer drivers at the wheel of real cars (physics, the kit's drive component, the driver's
// rays) on roads whose kerbs are known: queueing at a red light, when the light turns and the
// queue moves off slowly, the car behind must not swerve round it onto the sidewalk; turning
// right at a crossing, a car must not cut the corner over the kerb; backing away from an
// obstacle, a car must not reverse onto the sidewalk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kit/CarController.h"
#include "platform/kit/Junction.h"
#include "platform/kit/KitDriveTypes.h"
#include "platform/kit/KitTrafficTypes.h"
#include "platform/kit/PathNode.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/Rigidbody.h"
#include "traffic/AIVehicle.h"

namespace {

using namespace engine;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGroundLayer = 8;
constexpr float kRoadHalf = 6.5f;  // centre line to kerb, as in the city
constexpr float kHalfCar = 0.95f;

class AIVehicleQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        registerPhysicsTypes();
        registerKitDriveTypes();
        registerKitTrafficTypes();
        TypeRegistry::instance().add<AIVehicle>();
        Time::setTimeScale(1.0f);
        world = std::make_unique<World>();
        GameObject& ground = world->createObject("Ground");
        ground.layer = kGroundLayer;
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.addComponent<BoxCollider>()->size = {400, 1, 400};
    }
    void TearDown() override { world.reset(); }

    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) world->frame(kFrame);
    }

    // A two-way road north along x = 0 (or east along z = 0 from `x`), its kerbs `kerb` either
    // side (0: not known).
    PathNode& node(const std::string& name, float z, float kerb, float x = 0.0f) {
        GameObject& o = world->createObject(name);
        o.transform().setPosition(Vec3(x, 0, z));
        auto* p = o.addComponent<PathNode>();
        p->mode = "TwoWay";
        p->widthDistance = 3.5f;
        p->roadHalfWidth = kerb;
        return *p;
    }
    static void link(PathNode& from, PathNode& to) {
        from.nextNode = refTo(&to.transform());
        to.previousNode = refTo(&from.transform());
    }

    // A car as the city builds it, northbound in the right-hand lane, heading for `next`.
    AIVehicle& car(const std::string& name, float z, float cruise, PathNode& current, PathNode& next, float x = 3.25f,
                   float yaw = 0.0f) {
        GameObject& o = world->createObject(name);
        o.setActive(false);
        o.transform().setPosition(Vec3(x, 0.65f, z));
        o.transform().setEulerAngles(Vec3(0.0f, yaw, 0.0f));
        auto* rb = o.addComponent<Rigidbody>();
        rb->mass = 1200.0f;
        rb->centreOfMass = {0, -0.4f, 0};
        auto* shell = o.addComponent<BoxCollider>();
        shell->size = {1.9f, 1.2f, 4.3f};
        shell->centre = {0, 0.3f, 0};
        auto* drive = o.addComponent<CarController>();
        drive->groundMask.bits = 1u << kGroundLayer;
        drive->trafficSpeedLimit = 40.0f;
        GameObject& point = o.createChild("RayPoint");
        point.transform().localPosition = Vec3(0.0f, 0.2f, 1.85f);  // just inside the front
        auto* ai = o.addComponent<AIVehicle>();
        ai->vehicleStatus = VehicleStatus::AI;
        ai->forwardSpeed = cruise;
        ai->rayCastAngle = 0.25f;
        ai->raycastPoint = refTo(&point.transform());
        ai->layerMask.bits = 1u;  // vehicles and buildings, not the ground
        ai->currentNode = refTo(&current.transform());
        ai->nextNode = refTo(&next.transform());
        ai->wayMove = WayMove::Right;
        ai->myStatue = "PreviousPoint";
        o.setActive(true);
        return *ai;
    }

    std::unique_ptr<World> world;
};

TEST_F(AIVehicleQueueTest, TheCarBehindASlowQueueMovingOffStaysOnTheRoad) {
    // Lane offsets are drawn at random: a few draws.
    for (unsigned long long seed : {1ull, 2ull, 3ull, 4ull, 5ull, 6ull}) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        Random::global().seed(seed);
        PathNode& start = node("1", 0.0f, kRoadHalf);
        PathNode& stopLine = node("2", 40.0f, kRoadHalf);
        PathNode& beyond = node("3", 200.0f, kRoadHalf);
        link(start, stopLine);
        link(stopLine, beyond);
        stopLine.nodeState = "NextPoint";
        stopLine.trafficMode = TrafficMode::Stop;
        // The first in the queue pulls away gently (a car slowing for a turn ahead looks the
        // same to the one behind); the second would go at a street speed.
        AIVehicle& leader = car("Leader", 12.0f, 8.0f, start, stopLine);
        AIVehicle& follower = car("Follower", 0.0f, 30.0f, start, stopLine);

        // The follower's side keeps off the kerb throughout.
        float widest = 0.0f;
        auto drive = [&](float s) {
            for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) {
                world->frame(kFrame);
                widest = std::max(widest, follower.transform().position().x);
            }
        };
        drive(12.0f);
        EXPECT_TRUE(leader.trafficStop) << "the first car waits at the light";
        EXPECT_LT(follower.transform().position().z, leader.transform().position().z - 4.0f)
            << "the second queues behind it";
        EXPECT_LT(follower.vehicleSpeed, 1.0f);

        stopLine.trafficMode = TrafficMode::Go;
        drive(20.0f);
        EXPECT_LT(widest + kHalfCar, kRoadHalf);
        EXPECT_GT(follower.transform().position().z, 60.0f) << "and it got on";
    }
}

TEST_F(AIVehicleQueueTest, ACarTurningRightAtACrossingKeepsOffTheCornersKerb) {
    // The city's crossing: a road from the south meets one going east at a junction at the
    // origin; the kerbs meet at the corner (6.5, -6.5). The car crosses the stop line (20 m
    // out) at a street speed and turns right.
    for (unsigned long long seed : {1ull, 2ull, 3ull}) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        Random::global().seed(seed);
        PathNode& back = node("2", -60.0f, kRoadHalf);
        PathNode& stopLine = node("3", -20.0f, kRoadHalf);
        GameObject& centre = world->createObject("Junction");
        PathNode& exit = node("1", 0.0f, kRoadHalf, 20.0f);
        PathNode& beyond = node("2", 0.0f, kRoadHalf, 60.0f);
        link(back, stopLine);
        stopLine.nextNode = refTo(&centre.transform());
        exit.previousNode = refTo(&centre.transform());
        link(exit, beyond);
        stopLine.nodeState = "NextPoint";
        exit.nodeState = "PreviousPoint";
        auto* junction = centre.addComponent<Junction>();
        junction->ways = 2;
        junction->way1 = refTo(&stopLine.transform());  // where it came from: never taken
        junction->way2 = refTo(&exit.transform());
        junction->way1Mode = junction->way2Mode = 1;
        // It waits at a red light first, so it turns from a standing start, as tight as it can.
        stopLine.trafficMode = TrafficMode::Stop;
        AIVehicle& turning = car("Turning", -60.0f, 30.0f, back, stopLine);
        seconds(10.0f);
        EXPECT_TRUE(turning.trafficStop);
        stopLine.trafficMode = TrafficMode::Go;

        // The car's side keeps off the kerb: its centre half a car's width from the corner at
        // least, and never beyond the kerb lines there.
        const glm::vec2 corner(kRoadHalf, -kRoadHalf);
        float nearest = 1e9f;
        for (int i = 0; i < static_cast<int>(20.0f / kFrame); ++i) {
            world->frame(kFrame);
            const Vec3 p = turning.transform().position();
            const glm::vec2 at(p.x, p.z);
            const bool inBlock = at.x > corner.x && at.y < corner.y;
            nearest = std::min(nearest, inBlock ? 0.0f : glm::distance(at, corner));
        }
        EXPECT_GT(nearest, kHalfCar) << "the car's side stays off the corner";
        EXPECT_GT(turning.transform().position().x, 40.0f) << "and the car went on east";
        EXPECT_EQ(turning.currentNode.get(), &beyond.transform());
    }
}

TEST_F(AIVehicleQueueTest, ACarBackingAwayFromAnObstacleStopsShortOfTheKerb) {
    // Nose turned 30 degrees left of its road, a car meets a wall across the road: it waits,
    // brakes and backs away, and backwards it runs towards the right-hand kerb. It stops there,
    // braked, while it still sees the wall, and drives on once the wall is gone.
    PathNode& start = node("1", 0.0f, kRoadHalf);
    PathNode& ahead = node("2", 200.0f, kRoadHalf);
    link(start, ahead);
    AIVehicle& backing = car("Backing", 0.0f, 30.0f, start, ahead, 3.0f, -30.0f);
    GameObject& wall = world->createObject("Wall");
    wall.setActive(false);
    wall.transform().setPosition(Vec3(0.0f, 1.0f, 5.0f));  // across the road
    wall.addComponent<BoxCollider>()->size = {2.0f * kRoadHalf, 2.0f, 0.5f};
    wall.setActive(true);

    float widest = 0.0f;
    bool reversed = false;
    for (int i = 0; i < static_cast<int>(40.0f / kFrame); ++i) {
        world->frame(kFrame);
        widest = std::max(widest, backing.transform().position().x);
        reversed = reversed || backing.AIAccel < 0.0f;
    }
    EXPECT_TRUE(reversed) << "it backed away";
    EXPECT_LT(widest + kHalfCar, kRoadHalf) << "its side stays off the kerb";
    EXPECT_TRUE(backing.AIBrake) << "standing braked while the wall is seen";
    EXPECT_LT(backing.vehicleSpeed, 1.0f);

    wall.setActive(false);
    seconds(10.0f);
    EXPECT_GT(backing.transform().position().z, 20.0f) << "and it drives on once the way is clear";
}

}  // namespace
