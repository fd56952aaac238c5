// The kit's road and control pieces in a running world: junction lights, the traffic spawner's
// pool, the control hub's requests and inputs, and the walking camera against a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/CarRig.h"
#include "platform/kit/ChaseCamera.h"
#include "platform/kit/ControlHub.h"
#include "platform/kit/Junction.h"
#include "platform/kit/KitTrafficTypes.h"
#include "platform/kit/JunctionSignals.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficDirector.h"
#include "platform/kit/TrafficSpawner.h"
#include "platform/kit/WalkCamera.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/Rigidbody.h"

// Stand-in for the game's damage model, which the hub reaches by type and field name.
class DamageCar : public engine::Component {
public:
    engine::Ref<engine::GameObject> alertPopup;
};
REFLECT(DamageCar, FIELD(alertPopup))

namespace {

using namespace engine;
constexpr float kFrame = 1.0f / 60.0f;

// A driver that records how the spawner put it on the road.
class RecordingDriver : public Component, public TrafficDriver {
public:
    Transform* node = nullptr;
    Transform* next = nullptr;
    WayMove way = WayMove::Center;
    std::string statue;
    bool traffic = true;
    bool waiting = false;
    int placed = 0;
    void placeOnRoad(Transform& n, Transform& nx, WayMove w, const std::string& s) override {
        node = &n;
        next = &nx;
        way = w;
        statue = s;
        ++placed;
    }
    bool isTraffic() const override { return traffic; }
    bool waitingAtSignal() const override { return waiting; }
};
REFLECT(RecordingDriver)

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        registerPhysicsTypes();
        registerKitTrafficTypes();
        TypeRegistry::instance().add<DamageCar>();
        TypeRegistry::instance().add<RecordingDriver>();
        Time::setTimeScale(1.0f);
        Input::instance().releaseAll();
        world.reset();  // the old world first: the newest live one is the current one
        world = std::make_unique<World>();
        log::clearCaptured();
    }
    void TearDown() override {
        Input::instance().releaseAll();
        world.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::instance().beginFrame();
            world->frame(kFrame);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

    GameObject& node(const std::string& name, Vec3 at, const std::string& mode = "OneWay") {
        GameObject& o = world->createObject(name);
        o.transform().setPosition(at);
        o.addComponent<PathNode>()->mode = mode;
        return o;
    }
    static PathNode& path(GameObject& o) { return *o.getComponent<PathNode>(); }
    static Ref<Transform> ref(GameObject& o) { return refTo(&o.transform()); }

    std::unique_ptr<World> world;
};

// ---- junction lights ----

class SignalsTest : public KitTest {
protected:
    void build(int ways) {
        junctionObject = &world->createObject("Junction");
        junctionObject->setActive(false);
        junction = junctionObject->addComponent<Junction>();
        junction->ways = ways;
        for (int i = 1; i <= ways; ++i) exits.push_back(&node(std::to_string(i), Vec3(10.0f * i, 0, 0)));
        if (ways >= 1) junction->way1 = ref(*exits[0]);
        if (ways >= 2) junction->way2 = ref(*exits[1]);
        if (ways >= 3) junction->way3 = ref(*exits[2]);
        if (ways >= 4) junction->way4 = ref(*exits[3]);
        signals = junctionObject->addComponent<JunctionSignals>();
        signals->goTime = 4.0f;
        signals->waitTime = 1.0f;
        signals->clearTime = 0.5f;
    }
    std::string lights() const {
        std::string s;
        for (GameObject* e : exits) s += std::to_string(static_cast<int>(path(*e).trafficMode));
        return s;
    }
    // Steps to each moment of a timeline and checks the lights there, and whatever else holds
    // at every moment.
    template <size_t N>
    void expectTimeline(const std::pair<float, const char*> (&timeline)[N],
                        const std::function<void(const std::string&)>& always) {
        float at = 0.0f;
        for (const auto& [when, expected] : timeline) {
            seconds(when - at);
            at = when;
            SCOPED_TRACE(at);
            EXPECT_EQ(lights(), expected);
            always(lights());
        }
    }
    GameObject* junctionObject = nullptr;
    Junction* junction = nullptr;
    JunctionSignals* signals = nullptr;
    std::vector<GameObject*> exits;
};

TEST_F(SignalsTest, CrossingFlowsTakeTurnsThroughWaitAndAllStop) {
    build(4);
    junctionObject->setActive(true);
    // Go = 1, Wait = 2, Stop = 3, for exits 1..4, in the middle of each phase: 4 s Go, 1 s
    // Wait, 0.5 s all Stop, then the other flow, then round again.
    const std::pair<float, const char*> timeline[] = {
        {0.1f, "1313"}, {2.0f, "1313"}, {4.5f, "2323"}, {5.25f, "3333"}, {7.5f, "3131"},
        {10.0f, "3232"}, {10.75f, "3333"}, {13.0f, "1313"}, {15.5f, "2323"},
    };
    expectTimeline(timeline, [](const std::string& l) {
        // Crossing flows are never both moving.
        EXPECT_FALSE(l[0] != '3' && l[1] != '3');
    });
}

TEST_F(SignalsTest, SplitFlowsLetEveryArmGoAloneInTurn) {
    // The junction's own flows (exits 1 and 3, then 2 and 4), and the designer's lists.
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        SetUp();
        exits.clear();
        build(4);
        signals->splitFlows = true;
        if (listed) {
            signals->firstFlow = {refTo(&path(*exits[0])), refTo(&path(*exits[2]))};
            signals->secondFlow = {refTo(&path(*exits[1])), refTo(&path(*exits[3]))};
        }
        junctionObject->setActive(true);
        // 4 s Go, 1 s Wait, 0.5 s all Stop for each arm: exit 1, exit 3, exit 2, exit 4.
        const std::pair<float, const char*> timeline[] = {
            {0.1f, "1333"},  {4.5f, "2333"},  {5.25f, "3333"}, {7.5f, "3313"},  {10.0f, "3323"},
            {10.75f, "3333"}, {13.0f, "3133"}, {18.5f, "3331"}, {21.75f, "3333"}, {23.0f, "1333"},
        };
        expectTimeline(timeline, [](const std::string& l) {
            // Never two arms moving at once, not even the two facing each other.
            EXPECT_LE(std::count_if(l.begin(), l.end(), [](char c) { return c != '3'; }), 1);
        });
        EXPECT_FLOAT_EQ(signals->cycleLength(), 22.0f);
        TearDown();
    }
}

TEST_F(SignalsTest, TheFlowsAndTheStartingPointAreTheDesigners) {
    build(3);
    // A hand-made split: exit 2 first, exits 1 and 3 second.
    signals->firstFlow = {refTo(&path(*exits[1]))};
    signals->secondFlow = {refTo(&path(*exits[0])), refTo(&path(*exits[2]))};
    signals->startOffset = 4.5f;  // in the first flow's Wait
    junctionObject->setActive(true);
    frames(1);
    EXPECT_EQ(lights(), "323");
    EXPECT_EQ(signals->phase(), JunctionSignals::FirstWait);
}

TEST_F(SignalsTest, NoTimingLeavesTheLightsAlone) {
    build(2);
    signals->goTime = signals->waitTime = signals->clearTime = 0.0f;
    path(*exits[1]).trafficMode = TrafficMode::Wait;
    junctionObject->setActive(true);
    seconds(2.0f);
    EXPECT_EQ(lights(), "12");
}

// ---- the traffic spawner ----

class SpawnerTest : public KitTest {
protected:
    // A straight road along +x, node every 20 units from x = -200 to 200; the viewpoint at the
    // origin looks along +z.
    void build(const std::string& mode, int pool, bool withBody = false) {
        GameObject* previous = nullptr;
        for (int i = 0; i <= 20; ++i) {
            GameObject& n = node(std::to_string(i + 1), Vec3(-200.0f + 20.0f * i, 0, 0), mode);
            if (previous) {
                path(*previous).nextNode = ref(n);
                path(n).previousNode = ref(*previous);
            }
            previous = &n;
        }
        eye = &world->createObject("Eye");
        GameObject& car = world->createObject("Car");
        car.addComponent<RecordingDriver>();
        if (withBody) {
            car.addComponent<BoxCollider>()->size = Vec3(2.0f, 1.2f, 4.0f);
            car.addComponent<Rigidbody>()->mass = 1000.0f;
        }
        car.setActive(false);
        GameObject& spawnerObject = world->createObject("Traffic");
        spawnerObject.setActive(false);
        spawner = spawnerObject.addComponent<TrafficSpawner>();
        spawner->vehicleTemplates = {Ref<GameObject>(sharedOf(car))};
        spawner->poolSize = pool;
        spawner->center = refTo(&eye->transform());
        spawner->minDistance = 30.0f;
        spawner->maxDistance = 150.0f;
        spawner->viewDistance = 100.0f;
        spawner->viewAngle = 60.0f;
        spawner->clearance = 10.0f;
        spawnerObject.setActive(true);
    }
    std::vector<GameObject*> vehicles() const {
        std::vector<GameObject*> out;
        world->visit(true, [&](GameObject& o) {
            if (o.name.rfind("Car ", 0) == 0) out.push_back(&o);
            return true;
        });
        return out;
    }
    GameObject* eye = nullptr;
    TrafficSpawner* spawner = nullptr;
};

TEST_F(SpawnerTest, FillsAFixedPoolOutOfViewAndWithinRange) {
    build("OneWay", 6);
    eye->transform().setEulerAngles(Vec3(0, 90, 0));  // looking along +x: that half is seen
    frames(10);
    EXPECT_EQ(spawner->pooled(), 6);
    EXPECT_EQ(vehicles().size(), 6u);
    EXPECT_EQ(spawner->activeCount(), 6);
    for (GameObject* v : vehicles()) {
        SCOPED_TRACE(v->name);
        const Vec3 p = v->transform().position();
        const float d = glm::length(Vec3(p.x, 0, p.z));
        EXPECT_GE(d, 30.0f - 1e-3f);
        EXPECT_LE(d, 150.0f + 1e-3f);
        // Never where the player looks: behind, or beyond what the player sees.
        EXPECT_TRUE(p.x < 0.0f || d > 100.0f);
        EXPECT_FALSE(spawner->inView(p));
        auto* driver = v->getComponent<RecordingDriver>();
        // One-way road: Right, "PreviousPoint", facing the node's next one.
        EXPECT_EQ(driver->way, WayMove::Right);
        EXPECT_EQ(driver->statue, "PreviousPoint");
        EXPECT_EQ(driver->next, path(driver->node->gameObject()).nextNode.get());
        EXPECT_GT(v->transform().forward().x, 0.99f);
    }
    // Vehicles keep their distance from each other.
    auto all = vehicles();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_GE(glm::distance(all[i]->transform().position(), all[j]->transform().position()), 10.0f - 1e-3f);
}

TEST_F(SpawnerTest, NothingIsPutDownWhereABodyStands) {
    // Parked cars (bodies outside the pool) on the lane behind the viewpoint, one per node from
    // x = -140 to -40; the rest of the road is free.
    build("OneWay", 8);
    eye->transform().setEulerAngles(Vec3(0, 90, 0));  // behind (x < 0) is unseen
    std::vector<GameObject*> parked;
    for (float x = -140.0f; x <= -40.0f; x += 20.0f) {
        GameObject& car = world->createObject("Parked");
        car.transform().setPosition(Vec3(x, 0.6f, 0.0f));
        car.addComponent<BoxCollider>()->size = Vec3(2.0f, 1.2f, 4.0f);
        car.addComponent<Rigidbody>()->isKinematic = true;
        parked.push_back(&car);
    }
    frames(30);
    ASSERT_GT(spawner->activeCount(), 0);  // the free stretch (far ahead, x > 100) gets traffic
    for (GameObject* v : vehicles()) {
        if (!v->activeSelf()) continue;
        for (GameObject* p : parked)
            EXPECT_GT(glm::distance(v->transform().position(), p->transform().position()), 3.0f) << v->name;
    }
    // With the parked cars gone their nodes are free again.
    for (GameObject* p : parked) p->setActive(false);
    for (GameObject* v : vehicles()) v->setActive(false);
    bool onceParkedSpot = false;
    for (int round = 0; round < 20 && !onceParkedSpot; ++round) {
        frames(2);
        for (GameObject* v : vehicles())
            if (v->activeSelf() && v->transform().position().x < -30.0f && v->transform().position().x > -150.0f)
                onceParkedSpot = true;
        for (GameObject* v : vehicles()) v->setActive(false);
    }
    EXPECT_TRUE(onceParkedSpot);
}

TEST_F(SpawnerTest, TwoWayNodesSendTrafficBothWaysAtEvenOdds) {
    build("TwoWay", 8);
    eye->transform().setEulerAngles(Vec3(0, 0, 0));
    std::map<WayMove, int> seen;
    for (int round = 0; round < 40; ++round) {
        frames(4);
        for (GameObject* v : vehicles()) {
            auto* d = v->getComponent<RecordingDriver>();
            if (!v->activeSelf()) continue;
            ++seen[d->way];
            PathNode& at = path(d->node->gameObject());
            if (d->way == WayMove::Left) {
                EXPECT_EQ(d->statue, "NextPoint");
                EXPECT_EQ(d->next, at.previousNode.get());
            } else {
                EXPECT_EQ(d->statue, "PreviousPoint");
                EXPECT_EQ(d->next, at.nextNode.get());
            }
            v->setActive(false);  // back to the pool: spawned again next round
        }
    }
    EXPECT_GT(seen[WayMove::Left], 20);
    EXPECT_GT(seen[WayMove::Right], 20);
}

TEST_F(SpawnerTest, RecyclesStuckAndFarVehiclesOnlyWhenUnseenAndNeverThePlayers) {
    build("OneWay", 3);
    spawner->stuckTime = 2.0f;
    spawner->recycleDistance = 160.0f;
    eye->transform().setEulerAngles(Vec3(0, 90, 0));
    frames(3);
    ASSERT_EQ(spawner->activeCount(), 3);
    auto all = vehicles();
    // One is taken over by the player: it is never recycled.
    all[0]->getComponent<RecordingDriver>()->traffic = false;
    // Now the view turns onto them: seen vehicles stay however long they stand.
    spawner->viewAngle = 180.0f;
    spawner->viewDistance = 400.0f;
    seconds(3.0f);
    EXPECT_EQ(spawner->recycleCount(), 0);
    // Looking away again: the two stuck traffic vehicles go (and come back elsewhere).
    spawner->viewAngle = 60.0f;
    spawner->viewDistance = 100.0f;
    seconds(2.5f);
    EXPECT_GE(spawner->recycleCount(), 2);
    EXPECT_TRUE(all[0]->activeSelf());
    EXPECT_EQ(all[0]->getComponent<RecordingDriver>()->placed, 1);
    // A vehicle that drifted far away goes at once.
    const int before = spawner->recycleCount();
    GameObject* other = all[1]->activeSelf() ? all[1] : all[2];
    other->transform().setPosition(Vec3(-900, 0, 0));
    frames(1);
    EXPECT_EQ(spawner->recycleCount(), before + 1);
}

TEST_F(SpawnerTest, NeverTakesBackAVehicleThePlayerIsAboardAndKeepsALeftOneUntilItIsFarOutOfSight) {
    build("OneWay", 3);
    spawner->stuckTime = 2.0f;
    spawner->recycleDistance = 160.0f;
    frames(3);
    ASSERT_EQ(spawner->activeCount(), 3);
    auto all = vehicles();
    // Being boarded: still traffic by its status, but the player is getting in.
    GameObject* boarded = all[0];
    boarded->addComponent<CarRig>()->setPlayerAboard(true);
    // Left by the player beside the road: no longer traffic, nobody aboard.
    GameObject* left = all[1];
    left->getComponent<RecordingDriver>()->traffic = false;
    // Nobody looks at any of them, and none moves: a stuck traffic vehicle goes, the others stay.
    spawner->viewAngle = 1.0f;
    seconds(3.0f);
    EXPECT_TRUE(boarded->activeSelf());
    EXPECT_TRUE(left->activeSelf());
    EXPECT_EQ(spawner->recycleCount(), 1);  // the third, plain traffic
    // Far away and out of sight: the left one joins the pool again (and, the pool having a free
    // vehicle now, goes straight back on the road as traffic); the boarded one stays where it is.
    boarded->transform().setPosition(Vec3(-900, 0, 0));
    left->transform().setPosition(Vec3(-900, 0, 10));
    frames(1);
    EXPECT_TRUE(boarded->activeSelf());
    EXPECT_EQ(boarded->transform().position(), Vec3(-900, 0, 0));
    EXPECT_EQ(spawner->recycleCount(), 2);
    EXPECT_EQ(left->getComponent<RecordingDriver>()->placed, 2);
    EXPECT_NE(left->transform().position(), Vec3(-900, 0, 10));
    // Left again, far off but in sight: it stays. Nor does the boarded one go for standing
    // still in view, however long.
    left->getComponent<RecordingDriver>()->traffic = false;
    left->transform().setPosition(Vec3(0, 0, 300));
    boarded->transform().setPosition(Vec3(10, 0, 100));
    spawner->viewAngle = 60.0f;
    spawner->viewDistance = 400.0f;
    spawner->viewStuckTime = 1.0f;
    seconds(3.0f);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(boarded->activeSelf());
}

TEST_F(SpawnerTest, AVehicleStuckInViewGoesAfterLongerUnlessItWaitsAtALight) {
    build("OneWay", 2);
    spawner->stuckTime = 2.0f;
    spawner->viewStuckTime = 5.0f;
    eye->transform().setEulerAngles(Vec3(0, 90, 0));
    frames(3);
    ASSERT_EQ(spawner->activeCount(), 2);
    auto all = vehicles();
    all[0]->getComponent<RecordingDriver>()->waiting = true;  // at a red light
    spawner->viewAngle = 180.0f;
    spawner->viewDistance = 400.0f;
    seconds(4.0f);
    EXPECT_EQ(spawner->recycleCount(), 0);  // seen: the unseen limit does not apply
    seconds(1.5f);
    EXPECT_EQ(spawner->recycleCount(), 1);  // the one not waiting at a light went
    EXPECT_TRUE(all[0]->activeSelf());
    EXPECT_FALSE(all[1]->activeSelf() && all[1]->getComponent<RecordingDriver>()->placed == 1);
}

TEST_F(SpawnerTest, AnOverturnedVehicleIsPutBackOnItsWheelsFacingItsWay) {
    build("OneWay", 1);
    spawner->uprightTime = 1.0f;
    eye->transform().setEulerAngles(Vec3(0, 90, 0));
    frames(3);
    ASSERT_EQ(spawner->activeCount(), 1);
    GameObject* v = vehicles()[0];
    spawner->viewAngle = 180.0f;  // in full view: it is righted, not taken away
    spawner->viewDistance = 400.0f;
    v->transform().setEulerAngles(Vec3(0, 90, 150));  // on its roof, nose east
    const Vec3 lying = v->transform().position();
    seconds(0.5f);
    EXPECT_EQ(spawner->uprightCount(), 0);
    seconds(0.75f);
    EXPECT_EQ(spawner->uprightCount(), 1);
    EXPECT_GT(glm::dot(v->transform().up(), kWorldUp), 0.999f);
    EXPECT_GT(v->transform().forward().x, 0.99f);
    EXPECT_NEAR(v->transform().position().x, lying.x, 1e-3f);
    EXPECT_NEAR(v->transform().position().z, lying.z, 1e-3f);
    EXPECT_TRUE(v->activeSelf());
    EXPECT_EQ(spawner->recycleCount(), 0);
}

TEST_F(SpawnerTest, AVehicleTakenBackWhileMovingIsPutDownAtRest) {
    build("OneWay", 1, true);
    eye->transform().setEulerAngles(Vec3(0, 90, 0));
    frames(3);
    ASSERT_EQ(spawner->activeCount(), 1);
    GameObject* v = vehicles()[0];
    auto* body = v->getComponent<Rigidbody>();
    // Taken back in the middle of a fast turn...
    body->setVelocity(Vec3(11.0f, 0.0f, 2.0f));
    body->setAngularVelocity(Vec3(0.0f, 1.7f, 0.0f));
    ASSERT_TRUE(spawner->takeBack(*v));
    // ... and put down again on the next frame: it stands, neither moving nor turning.
    frames(1);
    ASSERT_TRUE(v->activeSelf());
    EXPECT_EQ(v->getComponent<RecordingDriver>()->placed, 2);
    const Vec3 velocity = body->velocity();
    EXPECT_LT(glm::length(Vec3(velocity.x, 0.0f, velocity.z)), 1e-3f);
    EXPECT_LT(glm::length(body->angularVelocity()), 1e-3f);
}

TEST_F(SpawnerTest, APoolBeyondTheLimitIsCutToItWithAnError) {
    build("OneWay", 2000000000);
    frames(1);
    EXPECT_EQ(spawner->pooled(), TrafficSpawner::kMaxPoolSize);
    bool reported = false;
    for (const auto& l : log::captured())
        reported = reported || l.text.find("Traffic: poolSize 2000000000 is beyond the limit of 10000") != std::string::npos;
    EXPECT_TRUE(reported);
}

// ---- the control hub ----

TEST_F(KitTest, BoardAndLeaveRequestsAreTakenThreeSecondsApart) {
    GameObject& hubObject = world->createObject("Hub");
    auto* hub = hubObject.addComponent<ControlHub>();
    ControlHub::driving = false;
    frames(1);
    EXPECT_EQ(ControlHub::manager.get(), hub);
    hub->GetInVehicle();
    EXPECT_TRUE(ControlHub::driving);
    EXPECT_FLOAT_EQ(hub->drivingTimer(), 3.0f);
    hub->GetOutVehicle();  // too soon: ignored
    EXPECT_TRUE(ControlHub::driving);
    seconds(2.0f);
    hub->GetOutVehicle();
    EXPECT_TRUE(ControlHub::driving);
    seconds(1.05f);
    EXPECT_FLOAT_EQ(hub->drivingTimer(), 0.0f);
    hub->GetOutVehicle();
    EXPECT_FALSE(ControlHub::driving);
    ControlHub::jump = false;
    hub->Jumping();
    EXPECT_TRUE(ControlHub::jump);
}

TEST_F(KitTest, LeavingHidesTheAlertOfTheScenesFirstDamageModel) {
    GameObject& popup = world->createObject("HUD");
    GameObject& alert = popup.createChild("Alert");
    GameObject& car = world->createObject("Car");
    car.addComponent<DamageCar>()->alertPopup = Ref<GameObject>(sharedOf(alert));
    GameObject& hubObject = world->createObject("Hub");
    auto* hub = hubObject.addComponent<ControlHub>();
    frames(1);
    seconds(3.1f);
    hub->GetInVehicle();
    alert.setActive(true);
    hub->GetOutVehicle();  // the timer still runs: driving stays, the alert goes all the same
    EXPECT_FALSE(alert.activeSelf());
    EXPECT_TRUE(ControlHub::driving);
}

TEST_F(KitTest, TheHubFillsTheDriveInputsFromKeysOrTouchControls) {
    GameObject& hubObject = world->createObject("Hub");
    auto* hub = hubObject.addComponent<ControlHub>();
    Input& input = Input::instance();
    input.setKey(Key::W, true);
    input.setKey(Key::A, true);
    input.setKey(Key::Space, true);
    frames(1);
    EXPECT_FLOAT_EQ(HubInputs::throttle, 1.0f);
    EXPECT_FLOAT_EQ(HubInputs::steering, -1.0f);
    EXPECT_TRUE(HubInputs::handbrake);
    input.releaseAll();
    frames(1);
    EXPECT_FLOAT_EQ(HubInputs::throttle, 0.0f);
    EXPECT_FALSE(HubInputs::handbrake);

    // Keys held mean nothing in touch mode (a key newly pressed switches back to simple mode).
    input.setKey(Key::W, true);
    frames(1);
    hub->controlMode = ControlMode::touch;
    input.setAxis("HorizontalJoystick", 0.5f);
    hub->SetThrottle(1.0f);
    hub->SetBrake(true);
    frames(1);
    EXPECT_FLOAT_EQ(HubInputs::throttle, 1.0f);
    EXPECT_FLOAT_EQ(HubInputs::steering, 0.5f);
    EXPECT_TRUE(HubInputs::brake);
    hub->SetThrottle(0.0f);
    hub->SetSteering(-1.0f);
    frames(1);
    EXPECT_FLOAT_EQ(HubInputs::throttle, 0.0f);
    EXPECT_FLOAT_EQ(HubInputs::steering, -1.0f);
    hubObject.setActive(false);  // nothing stays held
    EXPECT_FALSE(HubInputs::brake);
    EXPECT_FLOAT_EQ(HubInputs::steering, 0.0f);
}

// ---- cameras ----

TEST_F(KitTest, TheWalkingCameraStaysInFrontOfAWallBehindThePlayer) {
    GameObject& player = world->createObject("Player");
    GameObject& wall = world->createObject("Wall");
    wall.setActive(false);
    wall.transform().setPosition(Vec3(0, 1, -2.5f));
    wall.addComponent<BoxCollider>()->size = Vec3(10, 6, 1);
    wall.setActive(true);
    GameObject& cameraObject = world->createObject("Camera");
    auto* camera = cameraObject.addComponent<WalkCamera>();
    camera->target = refTo(&player.transform());
    camera->distance = 6.0f;
    frames(2);
    camera->snap();
    frames(30);
    const Vec3 at = cameraObject.transform().position();
    EXPECT_GT(at.z, -2.0f);  // on the player's side of the wall
    EXPECT_LT(at.z, 0.0f);   // still behind the player
    // Without the wall it goes back to its full distance.
    wall.setActive(false);
    frames(120);
    EXPECT_LT(cameraObject.transform().position().z, -5.0f);
}

TEST_F(KitTest, TheDirectorsPlayerIsTheWalkingCameraAndTheViewFollowsTheActiveCamera) {
    GameObject& walk = world->createObject("WalkCamera");
    walk.addComponent<WalkCamera>();
    GameObject& chase = world->createObject("ChaseCamera");
    chase.addComponent<ChaseCamera>()->setEnabled(false);
    GameObject& directorObject = world->createObject("Director");
    directorObject.setActive(false);
    auto* director = directorObject.addComponent<TrafficDirector>();
    director->playerCamera = refTo(walk.getComponent<WalkCamera>());
    director->vehicleCamera = refTo(chase.getComponent<ChaseCamera>());
    directorObject.setActive(true);
    EXPECT_EQ(TrafficDirector::manager.get(), director);
    EXPECT_EQ(director->player.get(), &walk.transform());
    EXPECT_EQ(director->viewpoint(), &walk.transform());
    chase.getComponent<ChaseCamera>()->setEnabled(true);
    walk.getComponent<WalkCamera>()->setEnabled(false);
    EXPECT_EQ(director->viewpoint(), &chase.transform());
}

TEST_F(KitTest, TheChaseCameraTrailsItsTargetAndStepsThroughTheViews) {
    GameObject& car = world->createObject("Car");
    car.transform().setEulerAngles(Vec3(0, 90, 0));  // heading +x
    GameObject& bonnet = car.createChild("Bonnet");
    bonnet.transform().localPosition = Vec3(0, 1, 1);
    GameObject& cameraObject = world->createObject("Camera");
    auto* camera = cameraObject.addComponent<ChaseCamera>();
    camera->target = refTo(&car.transform());
    camera->cameraSwitchView = {refTo(&bonnet.transform())};
    camera->snap();
    const Vec3 at = cameraObject.transform().position();
    EXPECT_NEAR(at.x, -camera->distance, 1e-3f);
    EXPECT_NEAR(at.y, camera->height, 1e-3f);
    EXPECT_GT(cameraObject.transform().forward().x, 0.5f);
    EXPECT_LT(cameraObject.transform().forward().y, 0.0f);  // looks down at the car
    camera->SwitchView();
    EXPECT_EQ(camera->view(), 1);
    EXPECT_NEAR(glm::distance(cameraObject.transform().position(), bonnet.transform().position()), 0.0f, 1e-4f);
    camera->SwitchView();
    EXPECT_EQ(camera->view(), 0);
}

TEST_F(KitTest, TheChaseCameraRisesOverALowWallAndPullsInAtATallOne) {
    struct Case {
        const char* name;
        float wallHeight;
        bool rises;  // else it pulls in
    };
    for (const Case c : {Case{"a hedge-high wall", 1.5f, true}, Case{"a building", 30.0f, false}}) {
        SCOPED_TRACE(c.name);
        GameObject& car = world->createObject(std::string("Car ") + c.name);
        GameObject& wall = world->createObject(std::string("Wall ") + c.name);
        wall.setActive(false);
        wall.transform().setPosition(Vec3(0, c.wallHeight / 2, -3.5f));  // 3.5 m behind the car
        wall.addComponent<BoxCollider>()->size = Vec3(20, c.wallHeight, 1);
        wall.setActive(true);
        GameObject& cameraObject = world->createObject(std::string("Camera ") + c.name);
        auto* camera = cameraObject.addComponent<ChaseCamera>();
        camera->target = refTo(&car.transform());
        frames(2);
        camera->snap();
        frames(30);
        const Vec3 at = cameraObject.transform().position();
        const Vec3 pivot = car.transform().position() + kWorldUp * camera->pivotHeight;
        // Never behind the wall's near face, nothing between it and the car.
        EXPECT_FALSE(at.z < -3.0f && at.y < c.wallHeight) << at.z << " " << at.y;
        EXPECT_FALSE(Physics::raycast(*world, pivot, glm::normalize(at - pivot), glm::length(at - pivot)).has_value());
        if (c.rises) {
            EXPECT_GT(at.y, camera->height + 0.5f);
            EXPECT_NEAR(glm::distance(at, pivot), glm::distance(Vec3(0, camera->height, -camera->distance), pivot - car.transform().position()), 0.05f);
        } else {
            EXPECT_GT(at.z, -3.0f);
        }
        wall.setActive(false);
        cameraObject.setActive(false);
    }
}

}  // namespace
