// The edge of the world on real physics: what falls off the ground is taken back (the player's
// vehicle onto the road, pooled traffic into its pool, anything else out of sight), and the
// walls keep a vehicle inside.
#include "tests/platform/kit/DriveFixture.h"

#include "platform/kit/KitTrafficTypes.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficSpawner.h"
#include "platform/kit/WorldEdge.h"

namespace engine::test {
namespace {

// A traffic driver as the spawner needs one; it drives nothing.
class PooledDriver : public Component, public TrafficDriver {
public:
    void placeOnRoad(Transform&, Transform&, WayMove, const std::string&) override {}
    bool isTraffic() const override { return true; }
};
REFLECT(PooledDriver)

class WorldEdgeTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        registerKitTrafficTypes();
        TypeRegistry::instance().add<PooledDriver>();
        // A 100 x 100 island of ground with a road along z through its middle.
        world->find("Ground")->getComponent<BoxCollider>()->size = {100, 1, 100};
        GameObject& roads = world->createObject("Roads");
        GameObject* previous = nullptr;
        for (int i = 0; i < 5; ++i) {
            GameObject& n = roads.createChild("Node" + std::to_string(i));
            n.transform().setPosition(Vec3(0, 0, -40.0f + 20.0f * i));
            n.addComponent<PathNode>();
            if (previous) previous->getComponent<PathNode>()->nextNode = refTo(&n.transform());
            previous = &n;
        }
        GameObject& edgeObject = world->createObject("Edge");
        edgeObject.setActive(false);
        edge = edgeObject.addComponent<WorldEdge>();
        edge->killHeight = -20.0f;
        edge->roads = Ref<GameObject>(sharedOf(roads));
    }
    void showEdge() { world->find("Edge")->setActive(true); }
    WorldEdge* edge = nullptr;
};

TEST_F(WorldEdgeTest, WhatFallsOffIsTakenBackByWhatItIs) {
    showEdge();
    // The player's car leaves the island at speed, off its east side.
    car(Vec3(40, 1, 22));
    vehicle->transform().setEulerAngles(Vec3(0, 90, 0));
    driver->status = VehicleStatus::Player;
    HubInputs::throttle = 1.0f;
    GameObject* playerCar = vehicle;
    // A crate dropped beside the island.
    GameObject& crate = world->createObject("Crate");
    crate.transform().setPosition(Vec3(80, 5, 0));
    crate.addComponent<Rigidbody>()->mass = 20.0f;
    crate.addComponent<BoxCollider>();
    // A body the game moves itself is not the edge's business.
    GameObject& lift = world->createObject("Lift");
    lift.transform().setPosition(Vec3(80, -30, 30));
    lift.addComponent<Rigidbody>()->isKinematic = true;
    lift.addComponent<BoxCollider>();

    float lowest = 0.0f;
    bool fellOff = false;
    for (int i = 0; i < 300 && edge->putBackCount() == 0; ++i) {
        steps(1);
        lowest = std::min(lowest, playerCar->transform().position().y);
        fellOff = fellOff || playerCar->transform().position().x > 50.0f;
    }
    ASSERT_TRUE(fellOff);
    ASSERT_EQ(edge->putBackCount(), 1);
    EXPECT_GT(lowest, -21.0f);  // taken back at the kill height, not far below it
    HubInputs::throttle = 0.0f;
    // On the nearest node (z = 20: the car left at z = 22), upright, facing along the road.
    const Vec3 at = playerCar->transform().position();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, 20.0f, 1e-3f);
    EXPECT_GT(playerCar->transform().up().y, 0.999f);
    EXPECT_GT(playerCar->transform().forward().z, 0.999f);
    EXPECT_LT(glm::length(rb()->velocity()), 1.0f);
    // It settles on its wheels there and stays.
    seconds(2);
    EXPECT_TRUE(playerCar->activeSelf());
    EXPECT_NEAR(playerCar->transform().position().x, 0.0f, 0.3f);
    EXPECT_GT(playerCar->transform().position().y, 0.0f);
    EXPECT_LT(playerCar->transform().position().y, 1.5f);
    EXPECT_EQ(edge->putBackCount(), 1);

    EXPECT_FALSE(crate.activeSelf());
    EXPECT_EQ(edge->hiddenCount(), 1);
    EXPECT_TRUE(lift.activeSelf());
    EXPECT_NEAR(lift.transform().position().y, -30.0f, 1e-3f);
}

TEST_F(WorldEdgeTest, ATrafficVehicleThatFallsGoesBackToItsPool) {
    // A one-car pool spawned on a road that runs off the island: its nodes stand over nothing.
    GameObject& far = world->createObject("FarRoad");
    GameObject& a = far.createChild("A");
    GameObject& b = far.createChild("B");
    a.transform().setPosition(Vec3(300, 0, 0));
    b.transform().setPosition(Vec3(300, 0, 20));
    a.addComponent<PathNode>()->nextNode = refTo(&b.transform());
    GameObject& traffic = world->createObject("TrafficCar");
    traffic.addComponent<Rigidbody>()->mass = 1000.0f;
    traffic.addComponent<BoxCollider>()->size = {1.8f, 1.0f, 4.0f};
    traffic.addComponent<PooledDriver>();
    traffic.setActive(false);
    GameObject& spawnerObject = world->createObject("Traffic");
    spawnerObject.setActive(false);
    auto* spawner = spawnerObject.addComponent<TrafficSpawner>();
    spawner->vehicleTemplates = {Ref<GameObject>(sharedOf(traffic))};
    spawner->poolSize = 1;
    spawner->roads = Ref<GameObject>(sharedOf(far));
    GameObject& eye = world->createObject("Eye");
    spawner->center = refTo(&eye.transform());
    spawner->minDistance = 100.0f;
    spawner->maxDistance = 400.0f;
    spawner->viewDistance = 10.0f;
    spawner->recycleDistance = 1000.0f;
    spawnerObject.setActive(true);
    showEdge();

    float lowest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        steps(1);
        world->visit(true, [&](GameObject& o) {
            if (o.name == "TrafficCar 1") lowest = std::min(lowest, o.transform().position().y);
            return true;
        });
    }
    EXPECT_GE(spawner->spawnCount(), 2);  // put on the road again after each fall
    EXPECT_GE(edge->recycledCount(), 1);
    EXPECT_EQ(spawner->recycleCount(), edge->recycledCount());
    EXPECT_EQ(edge->hiddenCount(), 0);
    EXPECT_GT(lowest, -21.0f);
}

TEST_F(WorldEdgeTest, WallsOnTheFourSidesKeepAVehicleIn) {
    edge->edgeMin = {-45, -2, -45};
    edge->edgeMax = {45, 8, 45};
    showEdge();
    steps(1);
    ASSERT_EQ(edge->wallCount(), 4);
    // Straight at each wall in turn, from the middle of the island.
    const struct {
        float yaw;
        Vec3 outward;
    } runs[] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {270, {-1, 0, 0}}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.yaw);
        if (vehicle) world->destroy(*vehicle);
        car(Vec3(0, 1, 0));
        vehicle->transform().setEulerAngles(Vec3(0, run.yaw, 0));
        driver->accel = 1.0f;
        seconds(8);
        const float out = glm::dot(position(), run.outward);
        EXPECT_LT(out, 45.0f);
        EXPECT_GT(out, 30.0f);  // it did get to the wall
        EXPECT_GT(position().y, -1.0f);
    }
    EXPECT_EQ(edge->putBackCount() + edge->hiddenCount(), 0);
}

}  // namespace
}  // namespace engine::test
