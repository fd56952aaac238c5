// The driver in a running world with real physics: vehicles are placed by hand (nothing drives
// them here) and the outputs AIAccel / AISteer / AIBrake and the working state are checked
// frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Workers.h"
#include "platform/core/World.h"
#include "platform/kit/Junction.h"
#include "platform/kit/KitTrafficTypes.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficDirector.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/DebugMarker.h"
#include "traffic/AIVehicle.h"
#include "traffic/TrafficRules.h"
#include "traffic/TrafficSensing.h"

// Game code that moves an object in its update, once, when told to.
class Mover : public engine::Component {
public:
    engine::Transform* target = nullptr;
    engine::Vec3 to{0.0f};
    void update() override {
        if (!target) return;
        target->setPosition(to);
        target = nullptr;
    }
};
REFLECT(Mover)

// Stand-in for the game's damage model, which the driver finds by its type name.
class DamageCar : public engine::Component {
public:
    engine::Ref<engine::GameObject> alertPopup;
};
REFLECT(DamageCar, FIELD(alertPopup))

namespace {

using namespace engine;
constexpr float kFrame = 1.0f / 60.0f;

class AIVehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        registerPhysicsTypes();
        registerKitTrafficTypes();
        TypeRegistry::instance().add<AIVehicle>();
        TypeRegistry::instance().add<DamageCar>();
        TypeRegistry::instance().add<Mover>();
        Time::setTimeScale(1.0f);
        world.reset();  // the old world first: the newest live one is the current one
        world = std::make_unique<World>();
        log::clearCaptured();
    }
    void TearDown() override { world.reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(kFrame);
    }

    GameObject& node(const std::string& name, Vec3 at, const std::string& mode = "OneWay") {
        GameObject& o = world->createObject(name);
        o.transform().setPosition(at);
        auto* p = o.addComponent<PathNode>();
        p->mode = mode;
        return o;
    }
    static PathNode& path(GameObject& o) { return *o.getComponent<PathNode>(); }
    static Ref<Transform> ref(GameObject& o) { return refTo(&o.transform()); }
    static void link(GameObject& from, GameObject& to) {
        path(from).nextNode = ref(to);
        path(to).previousNode = ref(from);
    }

    GameObject& box(const std::string& name, Vec3 at, Vec3 size) {
        // Built hidden: a collider takes its size when it joins the physics.
        GameObject& o = world->createObject(name);
        o.setActive(false);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>()->size = size;
        o.setActive(true);
        return o;
    }

    // A car-sized body facing +z (yaw in degrees), its ray point just inside the front bumper.
    AIVehicle& vehicle(const std::string& name, Vec3 at, float yaw = 0.0f, VehicleStatus status = VehicleStatus::AI,
                       GameObject* group = nullptr) {
        GameObject& root = group ? group->createChild(name) : world->createObject(name);
        root.setActive(false);
        root.transform().setPosition(at);
        root.transform().setEulerAngles(Vec3(0.0f, yaw, 0.0f));
        root.addComponent<BoxCollider>()->size = Vec3(2.4f, 1.5f, 4.4f);
        GameObject& point = root.createChild("RayPoint");
        point.transform().localPosition = Vec3(0.0f, 0.0f, 2.0f);
        auto* ai = root.addComponent<AIVehicle>();
        ai->vehicleStatus = status;
        ai->raycastPoint = refTo(&point.transform());
        ai->layerMask.bits = 0xFFFFFFFFu;
        root.setActive(true);
        return *ai;
    }

    static std::string field(const Component& c, const std::string& name) {
        const FieldInfo* f = c.typeInfo().field(name);
        EXPECT_NE(f, nullptr) << name;
        return f ? f->print(c.typeInfo().self(const_cast<Component*>(&c))) : "";
    }
    static float number(const Component& c, const std::string& name) { return std::stof(field(c, name)); }
    static bool flag(const Component& c, const std::string& name) { return field(c, name) == "true"; }

    int logCount(const std::string& text) const {
        int n = 0;
        for (const auto& l : log::captured()) n += l.text.find(text) != std::string::npos;
        return n;
    }

    std::unique_ptr<World> world;
};

// ---- scene start and the damage model ----

TEST_F(AIVehicleTest, OnlyVehiclesPlacedAsAIRunTheDriverAndOnlyThePlayersTakesDamage) {
    struct Case {
        VehicleStatus status;
        bool aiActive;
        bool damageOn;
    };
    const Case cases[] = {{VehicleStatus::Player, false, true},
                          {VehicleStatus::AI, true, false},
                          {VehicleStatus::EmptyOn, false, false},
                          {VehicleStatus::EmptyOff, false, false}};
    float x = 0.0f;
    std::vector<std::pair<AIVehicle*, const Case*>> made;
    for (const Case& c : cases) {
        AIVehicle& ai = vehicle("Car" + std::to_string(static_cast<int>(c.status)), Vec3(x, 0, 0), 0, c.status);
        ai.gameObject().addComponent<DamageCar>();
        made.push_back({&ai, &c});
        x += 50.0f;
    }
    frames(2);
    for (auto [ai, c] : made) {
        SCOPED_TRACE(ai->gameObject().name);
        EXPECT_EQ(ai->AIActive, c->aiActive);
        EXPECT_EQ(ai->gameObject().getComponent<DamageCar>()->enabled(), c->damageOn);
    }
    // Boarding later changes the damage model at once, not whether the driver runs.
    made[1].first->vehicleStatus = VehicleStatus::Player;
    frames(1);
    EXPECT_TRUE(made[1].first->gameObject().getComponent<DamageCar>()->enabled());
    EXPECT_TRUE(made[1].first->AIActive);
}

// ---- sensing and steering ----

TEST_F(AIVehicleTest, AnObstacleSeenByTheCentreRayPullsTheSteeringRight) {
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    GameObject& ahead = node("1", Vec3(0, 0, 100));
    ai.nextNode = ref(ahead);
    // Straight ahead, 8 units from the ray point: only the centre ray (length 10) reaches it.
    box("Wall", Vec3(0, 0, 2.0f + 8.0f + 0.5f), Vec3(0.6f, 2, 1));
    frames(1);
    const float first = number(ai, "raycastSteer");
    EXPECT_NEAR(first, smoothStep(0.0f, 250.0f, 5.0f * kFrame), 1e-3f);
    float previous = first;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        const float steer = number(ai, "raycastSteer");
        ASSERT_GE(steer, previous - 1e-3f);
        ASSERT_LE(number(ai, "targetAngle"), 65.0f);
        previous = steer;
    }
    EXPECT_GT(number(ai, "targetAngle"), 30.0f);
    EXPECT_FALSE(flag(ai, "RearGear"));  // not nearer than 5
    EXPECT_FALSE(ai.AIBrake);
    EXPECT_FLOAT_EQ(ai.AIAccel, 1.0f / 50.0f);
}

TEST_F(AIVehicleTest, SteeringEasesTowardsTheTargetAngleByTheSmoothStep) {
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    ai.steerSpeed = 1.5f;
    GameObject& target = node("1", Vec3(30, 0, 30));  // 45 degrees to the right
    ai.nextNode = ref(target);
    frames(1);  // the first frame aims; the steering uses the previous frame's angle
    EXPECT_FLOAT_EQ(ai.AISteer, 0.0f);
    const float angle = number(ai, "targetAngle");
    EXPECT_NEAR(angle, 45.0f, 2.0f);
    frames(1);
    EXPECT_NEAR(ai.AISteer, smoothStep(0.0f, angle / 60.0f, 0.5f), 1e-4f);
}

TEST_F(AIVehicleTest, ObstaclesOnBothSidesSteerTowardsTheFartherOne) {
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    ai.nextNode = ref(node("1", Vec3(0, 0, 200)));
    // Near on the left, far on the right.
    box("LeftWall", Vec3(-3.0f, 0, 8), Vec3(1, 2, 12));
    box("RightWall", Vec3(3.8f, 0, 8), Vec3(1, 2, 12));
    frames(1);
    // Left terms 10 - dL and right terms dR - 10 add to dR - dL > 0: towards the right.
    EXPECT_GT(number(ai, "raycastSteer"), 0.0f);
}

TEST_F(AIVehicleTest, SideRaysSlowTheCruiseOnlyAboveSpeedTen) {
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    ai.forwardSpeed = 20.0f;
    ai.nextNode = ref(node("1", Vec3(0, 0, 200)));
    box("LeftWall", Vec3(-2.3f, 0, 7), Vec3(1, 2, 10));  // both left rays, no right one
    ai.vehicleSpeed = 5.0f;
    frames(1);
    EXPECT_FLOAT_EQ(ai.AIAccel, 20.0f / 50.0f);
    ai.vehicleSpeed = 15.0f;
    frames(1);
    EXPECT_FLOAT_EQ(number(ai, "currentFwdSpeed"), 18.0f);  // two left rays hit
    EXPECT_FLOAT_EQ(ai.AIAccel, 18.0f / 50.0f);
}

TEST_F(AIVehicleTest, TheBackRayBrakesOnlyWhileMoving) {
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    ai.rayCastBackLentgh = 6.0f;  // 6 units back from the ray point: past the car's own body
    ai.nextNode = ref(node("1", Vec3(0, 0, 200)));
    box("Behind", Vec3(0, 0, -3.5f), Vec3(3, 2, 1));
    frames(1);
    EXPECT_FALSE(ai.AIBrake);
    ai.vehicleSpeed = 3.0f;
    frames(1);
    EXPECT_TRUE(ai.AIBrake);
}

// ---- back-off ----

TEST_F(AIVehicleTest, BackingOffWaitsThenBrakesThreeSecondsThenReversesUntilClear) {
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    ai.forwardSpeed = 10.0f;
    ai.nextNode = ref(node("1", Vec3(0, 0, 200)));
    GameObject& wall = box("Wall", Vec3(0, 0, 2.0f + 3.0f + 0.5f), Vec3(0.6f, 2, 1));
    frames(1);
    ASSERT_TRUE(flag(ai, "RearGear"));
    const float wait = number(ai, "waitingTime");
    EXPECT_GE(wait, 5.0f - kFrame);
    EXPECT_LE(wait, 10.0f);
    // Waiting: throttle 0, no forced brake (the car coasts).
    EXPECT_FLOAT_EQ(ai.AIAccel, 0.0f);
    EXPECT_FALSE(ai.AIBrake);
    frames(static_cast<int>(std::ceil(wait / kFrame)) + 1);
    EXPECT_FLOAT_EQ(number(ai, "waitingTime"), 0.0f);
    // Braking for three seconds.
    frames(60);
    EXPECT_TRUE(ai.AIBrake);
    EXPECT_FLOAT_EQ(ai.AIAccel, 0.0f);
    EXPECT_GT(number(ai, "stopTimer"), 0.5f);
    EXPECT_LT(number(ai, "stopTimer"), 3.0f);
    frames(130);
    // Reversing: throttle -cruise/100, wheel inverted (steering aims at targetAngle / -40).
    EXPECT_FLOAT_EQ(number(ai, "stopTimer"), 3.0f);
    EXPECT_FLOAT_EQ(ai.AIAccel, -10.0f / 100.0f);
    EXPECT_FALSE(ai.AIBrake);
    // The way is clear: one more second and the car drives on.
    wall.setActive(false);
    frames(30);
    EXPECT_TRUE(flag(ai, "RearGear"));
    frames(35);
    EXPECT_FALSE(flag(ai, "RearGear"));
    EXPECT_FLOAT_EQ(number(ai, "stopTimer"), 0.0f);
    EXPECT_FLOAT_EQ(ai.AIAccel, 10.0f / 50.0f);
}

TEST_F(AIVehicleTest, ABackOffDrawsOneWaitUntilItEnds) {
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    ai.nextNode = ref(node("1", Vec3(0, 0, 200)));
    box("Wall", Vec3(0, 0, 2.0f + 2.0f + 0.5f), Vec3(0.6f, 2, 1));
    frames(1);
    const float first = number(ai, "waitingTime");
    frames(10);
    EXPECT_NEAR(number(ai, "waitingTime"), first - 10 * kFrame, 1e-3f);
}

// ---- signals, queues and the player ----

TEST_F(AIVehicleTest, StopsAtANodeWhoseLightIsNotGoForItsTravelLabel) {
    struct Case {
        std::string nodeState, myStatue;
        TrafficMode light;
        bool stops;
    };
    const Case cases[] = {
        {"NextPoint", "PreviousPoint", TrafficMode::Wait, true},
        {"NextPoint", "PreviousPoint", TrafficMode::Stop, true},
        {"PreviousPoint", "NextPoint", TrafficMode::Stop, true},
        {"NextPoint", "PreviousPoint", TrafficMode::Go, false},
        {"NextPoint", "NextPoint", TrafficMode::Stop, false},
        {"PreviousPoint", "PreviousPoint", TrafficMode::Wait, false},
        {"", "PreviousPoint", TrafficMode::Stop, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodeState + " / " + c.myStatue);
        GameObject& here = node("1", Vec3(x, 0, 5));
        GameObject& there = node("2", Vec3(x, 0, 60));
        link(here, there);
        path(here).nodeState = c.nodeState;
        path(here).trafficMode = c.light;
        AIVehicle& ai = vehicle("Car", Vec3(x, 0, 0));
        ai.currentNode = ref(here);
        ai.nextNode = ref(here);
        ai.wayMove = WayMove::Right;
        ai.myStatue = c.myStatue;
        frames(2);
        EXPECT_EQ(ai.trafficStop, c.stops);
        EXPECT_EQ(ai.AIBrake, c.stops);
        EXPECT_EQ(ai.nextNode.get(), &there.transform());
        x += 40.0f;
    }
}

TEST_F(AIVehicleTest, QueuesBehindAVehicleWaitingAtASignalButNotForOncomingTraffic) {
    // Vehicles on their own and vehicles grouped under a parent object (as scenes do).
    GameObject& group = world->createObject("Cars");
    for (int c = 0; c < 4; ++c) {
        const float leaderYaw = c % 2 == 0 ? 0.0f : 180.0f;
        GameObject* parent = c >= 2 ? &group : nullptr;
        SCOPED_TRACE(std::to_string(leaderYaw) + (parent ? " grouped" : ""));
        const float x = 100.0f * static_cast<float>(c);
        GameObject& stopLine = node("1", Vec3(x, 0, 30));
        GameObject& beyond = node("2", Vec3(x, 0, 90));
        link(stopLine, beyond);
        path(stopLine).nodeState = "NextPoint";
        path(stopLine).trafficMode = TrafficMode::Stop;
        AIVehicle& leader = vehicle("Leader", Vec3(x, 0, 25), leaderYaw, VehicleStatus::AI, parent);
        leader.currentNode = ref(stopLine);
        leader.nextNode = ref(stopLine);
        leader.wayMove = WayMove::Right;
        leader.myStatue = "PreviousPoint";
        // 6 units from the follower's ray point to the leader's body: seen, but no back-off.
        AIVehicle& follower = vehicle("Follower", Vec3(x, 0, 25 - 2.2f - 6.0f - 2.0f), 0.0f, VehicleStatus::AI, parent);
        follower.nextNode = ref(stopLine);
        frames(3);
        ASSERT_TRUE(leader.trafficStop);
        EXPECT_FALSE(follower.trafficStop);
        EXPECT_FALSE(flag(follower, "RearGear"));
        EXPECT_EQ(follower.AIBrake, leaderYaw == 0.0f);
    }
}

TEST_F(AIVehicleTest, HoldsBrakedWithinFiveUnitsOfThePlayer) {
    GameObject& cameraObject = world->createObject("WalkCamera");
    cameraObject.addComponent<WalkCamera>();
    GameObject& directorObject = world->createObject("Director");
    auto* director = directorObject.addComponent<TrafficDirector>();
    director->playerCamera = refTo(cameraObject.getComponent<WalkCamera>());
    director->awake();  // it woke before its field was set here
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    ai.nextNode = ref(node("1", Vec3(0, 0, 200)));
    cameraObject.transform().setPosition(Vec3(30, 0, 2));
    frames(2);
    EXPECT_FALSE(ai.AIBrake);
    cameraObject.transform().setPosition(Vec3(4.5f, 0, 2));
    frames(1);
    EXPECT_TRUE(ai.AIBrake);
    EXPECT_FLOAT_EQ(ai.AIAccel, 0.0f);
}

// ---- node following and junctions ----

class JunctionTest : public AIVehicleTest {
protected:
    // Approach road "A" (nodes 1 → 2) runs north into a junction with four exits; exit 1 is
    // the approach's last node, the others lead east ("1", a road start), north ("3", a road
    // end: driven backwards) and west ("1").
    void build(int ways = 4) {
        a1 = &node("1", Vec3(0, 0, -60));
        a2 = &node("2", Vec3(0, 0, -20));
        link(*a1, *a2);
        path(*a2).nodeState = "NextPoint";
        junctionObject = &world->createObject("Junction");
        junction = junctionObject->addComponent<Junction>();
        path(*a2).nextNode = ref(*junctionObject);
        east = &node("1", Vec3(20, 0, 0), "TwoWay");
        path(*east).nodeState = "PreviousPoint";
        path(*east).nextNode = ref(node("2", Vec3(60, 0, 0)));
        north = &node("3", Vec3(0, 0, 20));
        path(*north).nodeState = "NextPoint";
        path(*north).previousNode = ref(node("2", Vec3(0, 0, 60)));
        west = &node("1", Vec3(-20, 0, 0));
        path(*west).nodeState = "PreviousPoint";
        path(*west).nextNode = ref(node("2", Vec3(-60, 0, 0)));
        junction->ways = ways;
        junction->way1 = ref(*a2);
        junction->way2 = ref(*east);
        junction->way3 = ref(*north);
        junction->way4 = ref(*west);
        junction->way2Mode = 1;
        car = &vehicle("Car", Vec3(0, 0, -40));
    }
    // Puts the car on the approach's last node, then at the junction: returns the exit taken.
    Transform* pass() {
        car->placeOnRoad(a1->transform(), a2->transform(), WayMove::Right, "PreviousPoint");
        car->transform().setPosition(Vec3(0, 0, -27));  // within 10 of node 2
        frames(1);
        EXPECT_EQ(car->lastNode.get(), &a2->transform());
        car->transform().setPosition(Vec3(0, 0, -8));  // within 10 of the junction
        frames(1);
        EXPECT_EQ(car->currentNode.get(), &junctionObject->transform());
        return car->nextNode.get();
    }

    GameObject *a1 = nullptr, *a2 = nullptr, *junctionObject = nullptr, *east = nullptr, *north = nullptr,
               *west = nullptr;
    Junction* junction = nullptr;
    AIVehicle* car = nullptr;
};

TEST_F(JunctionTest, NeverTurnsIntoTheRoadItCameFromAndTakesEveryOtherExit) {
    build();
    std::set<Transform*> taken;
    for (int i = 0; i < 60; ++i) {
        Transform* exit = pass();
        ASSERT_NE(exit, nullptr);
        EXPECT_NE(exit, &a2->transform());
        taken.insert(exit);
    }
    EXPECT_EQ(taken.size(), 3u);
}

TEST_F(JunctionTest, TheExitsNameAndModeSetDirectionLabelAndRoadKind) {
    build();
    int checked = 0;
    for (int i = 0; i < 60 && checked < 3; ++i) {
        Transform* exit = pass();
        if (exit == &east->transform()) {
            EXPECT_EQ(car->wayMove, WayMove::Right);
            EXPECT_FALSE(car->oneWay);
            EXPECT_EQ(car->myStatue, "PreviousPoint");
        } else if (exit == &north->transform()) {
            EXPECT_EQ(car->wayMove, WayMove::Left);
            EXPECT_TRUE(car->oneWay);
            EXPECT_EQ(car->myStatue, "NextPoint");
        }
        ++checked;
    }
    // Decided once per passage: the next frames at the junction keep the choice.
    Transform* exit = pass();
    frames(5);
    EXPECT_EQ(car->nextNode.get(), exit);
    EXPECT_TRUE(car->holdReason().empty());
}

TEST_F(JunctionTest, AJunctionWithNoWayOnHoldsTheCarBrakedAndSaysSoOnce) {
    struct Case {
        const char* what;
        int ways;
        bool allBack;
        const char* exitName;  // renames the north exit when set
        const char* said;
    };
    const Case cases[] = {
        {"one exit, the road it came from", 1, false, nullptr, "has no exit to take"},
        {"two exits, both back", 2, true, nullptr, "has no exit to take"},
        {"an exit named by no number", 4, false, "North", "is not named by its position number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();  // the old world first: the newest live one is the current one
        world = std::make_unique<World>();
        log::clearCaptured();
        build(c.ways);
        if (c.allBack) junction->way2 = ref(*a2);
        if (c.exitName) {
            north->name = c.exitName;
            junction->way1 = ref(*north);
            junction->way2 = ref(*north);
            junction->way4 = ref(*north);
        }
        Transform* exit = pass();
        EXPECT_EQ(exit, &junctionObject->transform());
        frames(20);
        EXPECT_TRUE(car->AIBrake);
        EXPECT_FLOAT_EQ(car->AIAccel, 0.0f);
        EXPECT_FALSE(car->holdReason().empty());
        EXPECT_EQ(logCount(c.said), 1);
    }
}

TEST_F(JunctionTest, FollowsNodesInItsDirectionAndRefreshesTheLaneOffset) {
    build();
    // Two-way road of width 2: the offset is always 3.
    path(*a2).widthDistance = 2.0f;
    path(*a2).mode = "TwoWay";
    car->placeOnRoad(a1->transform(), a2->transform(), WayMove::Right, "PreviousPoint");
    car->transform().setPosition(Vec3(0, 0, -27));
    frames(1);
    EXPECT_EQ(car->currentNode.get(), &a2->transform());
    EXPECT_EQ(car->nextNode.get(), &junctionObject->transform());
    EXPECT_FLOAT_EQ(car->widthDistance, 3.0f);
    EXPECT_FLOAT_EQ(car->minWidthDistance, 3.0f);
    // Running Left: back towards node 1.
    car->placeOnRoad(a2->transform(), a2->transform(), WayMove::Left, "NextPoint");
    frames(1);
    EXPECT_EQ(car->nextNode.get(), &a1->transform());
    EXPECT_EQ(car->lastNode.get(), &a2->transform());
}

TEST_F(JunctionTest, TheJunctionsCrossingSpeedHoldsFromTheLastRoadNodeUntilTheExit) {
    build();
    junction->crossingSpeed = 20.0f;
    car->placeOnRoad(a1->transform(), a2->transform(), WayMove::Right, "PreviousPoint");
    frames(1);
    EXPECT_FLOAT_EQ(car->driverSpeedLimit(), 0.0f) << "on the road, short of its last node";
    car->transform().setPosition(Vec3(0, 0, -27));  // node 2 is the current one: the junction is next
    frames(1);
    EXPECT_FLOAT_EQ(car->driverSpeedLimit(), 20.0f);
    Transform* exit = pass();
    EXPECT_FLOAT_EQ(car->driverSpeedLimit(), 20.0f) << "in the junction";
    car->transform().setPosition(exit->position() + Vec3(0, 0, 0.5f));  // on the exit's first node
    frames(1);
    EXPECT_EQ(car->currentNode.get(), exit);
    EXPECT_FLOAT_EQ(car->driverSpeedLimit(), 0.0f) << "out of the junction";
}

// ---- what the rays see ----

TEST_F(AIVehicleTest, TheRaysPassThroughTheVehiclesOwnBodyToWhatTouchesIt) {
    // A body with a bumper collider in front of the ray point: a ray from inside the vehicle
    // sees through its own bumper what touches it, so a car nose to tail with another backs
    // off instead of pushing it down the street.
    AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
    ai.gameObject().setActive(false);
    ai.gameObject().addComponent<Rigidbody>()->isKinematic = true;
    GameObject& bumper = ai.gameObject().createChild("Bumper");
    bumper.transform().localPosition = Vec3(0.0f, 0.0f, 2.3f);
    bumper.addComponent<BoxCollider>()->size = Vec3(2.4f, 0.5f, 0.2f);
    ai.gameObject().setActive(true);
    ai.nextNode = ref(node("1", Vec3(0, 0, 200)));
    box("Touching", Vec3(0, 0, 2.4f + 0.5f), Vec3(2.0f, 2, 1));
    frames(1);
    const auto& centre = ai.sensed().rays[1];
    ASSERT_TRUE(centre.hit);
    EXPECT_EQ(centre.seen->name, "Touching");
    EXPECT_NEAR(centre.distance, 0.4f, 0.05f);
    EXPECT_TRUE(flag(ai, "RearGear"));
}

// ---- broken road data ----

TEST_F(AIVehicleTest, BrokenRoadDataHoldsTheCarBrakedAndIsSaidOnce) {
    struct Case {
        const char* what;
        const char* said;
    };
    const Case cases[] = {{"no ray point", "has no raycastPoint"},
                          {"no next node", "has no next node"},
                          {"a node with no road data", "carries neither PathNode nor Junction"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();  // the old world first: the newest live one is the current one
        world = std::make_unique<World>();
        log::clearCaptured();
        AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0));
        GameObject& end = node("1", Vec3(0, 0, 5));
        ai.currentNode = ref(end);
        ai.nextNode = ref(end);
        ai.wayMove = WayMove::Right;
        if (std::string(c.what) == "no ray point") ai.raycastPoint.reset();
        if (std::string(c.what) == "a node with no road data") {
            GameObject& bare = world->createObject("Bare");
            bare.transform().setPosition(Vec3(0, 0, 4));
            ai.nextNode = ref(bare);
        }
        frames(30);
        EXPECT_TRUE(ai.AIBrake);
        EXPECT_FLOAT_EQ(ai.AIAccel, 0.0f);
        EXPECT_EQ(logCount(c.said), 1);
    }
}

// ---- the parallel pre-pass ----

TEST_F(AIVehicleTest, AVehicleMovedAfterTheFramesRaysWereCastSeesFromWhereItIsNow) {
    // Update order is wake order: the first driver casts everyone's rays, then the mover puts
    // the second car 3 units short of a wall, then the second car reacts.
    AIVehicle& first = vehicle("First", Vec3(-50, 0, 0));
    first.nextNode = ref(node("F1", Vec3(-50, 0, 200)));
    auto* mover = world->createObject("Mover").addComponent<Mover>();
    AIVehicle& second = vehicle("Second", Vec3(50, 0, 0));
    second.nextNode = ref(node("S1", Vec3(0, 0, 200)));
    box("Wall", Vec3(0, 0, 2.0f + 3.0f + 0.5f), Vec3(0.6f, 2, 1));
    frames(2);
    ASSERT_FALSE(flag(second, "RearGear"));  // open road where it stands
    mover->target = &second.transform();
    mover->to = Vec3(0, 0, 0);
    frames(1);
    EXPECT_TRUE(flag(second, "RearGear"));  // the centre ray, cast again, found the wall within 5
    EXPECT_FALSE(flag(first, "RearGear"));
}

TEST_F(AIVehicleTest, ParallelSensingGivesTheSameOutputsAsSequential) {
    auto run = [&](bool parallel) {
        world.reset();  // the old world first: the newest live one is the current one
        world = std::make_unique<World>();
        Random::global().seed(99);
        TrafficSensing::setParallel(parallel);
        // Four threads however busy the machine is: the parallel path is the one under test.
        workers::setTeamSize(parallel ? 4 : 0);
        std::vector<AIVehicle*> cars;
        for (int i = 0; i < 120; ++i) {
            const float x = static_cast<float>(i % 12) * 14.0f;
            const float z = static_cast<float>(i / 12) * 30.0f;
            AIVehicle& ai = vehicle("Car" + std::to_string(i), Vec3(x, 0, z), static_cast<float>((i * 37) % 360));
            ai.nextNode = ref(node("N" + std::to_string(i), Vec3(x + 5, 0, z + 50)));
            box("B" + std::to_string(i), Vec3(x + 3, 0, z + 7), Vec3(1, 2, 1));
            cars.push_back(&ai);
        }
        std::vector<float> out;
        for (int f = 0; f < 40; ++f) {
            frames(1);
            for (AIVehicle* c : cars) {
                out.push_back(c->AIAccel);
                out.push_back(c->AISteer);
                out.push_back(c->AIBrake ? 1.0f : 0.0f);
            }
        }
        TrafficSensing::setParallel(true);
        workers::setTeamSize(0);
        return out;
    };
    const auto sequential = run(false);
    const auto parallel = run(true);
    ASSERT_EQ(sequential.size(), parallel.size());
    for (size_t i = 0; i < sequential.size(); ++i)
        ASSERT_EQ(sequential[i], parallel[i]) << "frame " << i / 360 << " car " << (i % 360) / 3 << " output " << i % 3;
}

}  // namespace

namespace {

// The debug view draws each driver's six rays from its ray point, in its marker's colour, and
// nothing while the view is off or the driver's drawGozmos is off.
TEST_F(AIVehicleTest, TheDebugViewDrawsTheSixSensingRaysInTheMarkersColour) {
    struct Case {
        bool view;
        bool gozmos;
        size_t lines;
    };
    const Case cases[] = {{true, true, 6}, {false, true, 0}, {true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("view ") + (c.view ? "on" : "off") + ", drawGozmos " + (c.gozmos ? "on" : "off"));
        SetUp();
        AIVehicle& ai = vehicle("Car", Vec3(0, 0, 0), 90.0f);  // facing +x
        ai.nextNode = ref(node("1", Vec3(100, 0, 0)));
        ai.drawGozmos = c.gozmos;
        ai.raycastPoint->gameObject().addComponent<DebugMarker>()->color = Color{1, 0, 1, 1};
        DebugDraw::setEnabled(c.view);
        frames(2);
        const auto lines = DebugDraw::lines(*world);
        DebugDraw::setEnabled(false);
        ASSERT_EQ(lines.size(), c.lines);
        if (lines.empty()) continue;
        const Vec3 point = ai.raycastPoint->position();
        for (size_t i = 0; i < lines.size(); ++i) {
            const traffic::SensingRay ray =
                traffic::sensingRay(static_cast<int>(i), ai.rayCastLentgh, ai.rayCastAngle, ai.rayCastBackLentgh);
            // The ray point's right is -z once turned to face +x.
            EXPECT_TRUE(approximatelyEqual(lines[i].from, point + Vec3(0, 0, -ray.origin.x))) << i;
            EXPECT_NEAR(lines[i].to.x - lines[i].from.x, ray.direction.z, 1e-3f) << i;
            EXPECT_EQ(lines[i].color, (Color{1, 0, 1, 1}));
        }
        EXPECT_LT(lines[4].to.x, lines[4].from.x) << "the back ray points backwards";
    }
}

}  // namespace
