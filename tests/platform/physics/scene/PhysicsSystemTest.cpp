// Events as components hear them: trigger enter/stay/exit, collision enters, who receives.
#include "tests/platform/physics/scene/PhysicsSceneFixture.h"

#include "platform/core/Workers.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/MeshCollider.h"
#include "platform/physics/scene/Physics.h"

namespace engine::test {
namespace {

using Events = PhysicsSceneTest;

TEST_F(Events, StayEveryStepWhileOverlappingAlsoForABodyAtRest) {
    floor();
    GameObject& zone = volume("Zone", {0, 1, 0}, {4, 2, 4});
    EventProbe* zoneProbe = probe(zone);
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    body(crate);
    EventProbe* crateProbe = probe(crate);

    steps(1);
    EXPECT_EQ(zoneProbe->kinds(), "enter");
    EXPECT_EQ(crateProbe->kinds(), "enter collision");  // the zone, and the floor it stands on
    zoneProbe->clear();
    // Resting on the floor for two seconds: one stay every step, nothing else.
    steps(100);
    EXPECT_EQ(zoneProbe->count("stay", "Crate"), 100);
    EXPECT_EQ(crateProbe->count("stay", "Zone"), 100);
    EXPECT_EQ(zoneProbe->heard.size(), 100u);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

// Each way of taking a collider out while it stands in a volume, and what each side hears.
struct TakeOut {
    const char* name;
    void (*act)(GameObject& crate);
    void (*undo)(GameObject& crate);
    const char* crateHears;  // the crate's own probe
};

const TakeOut kTakeOuts[] = {
    {"collider disabled", [](GameObject& c) { c.getComponent<BoxCollider>()->setEnabled(false); },
     [](GameObject& c) { c.getComponent<BoxCollider>()->setEnabled(true); }, "exit"},
    {"object hidden", [](GameObject& c) { c.setActive(false); }, [](GameObject& c) { c.setActive(true); }, ""},
    {"rigidbody disabled", [](GameObject& c) { c.getComponent<Rigidbody>()->setEnabled(false); },
     [](GameObject& c) { c.getComponent<Rigidbody>()->setEnabled(true); }, "exit"},
};

class TakeOutTest : public PhysicsSceneTest, public ::testing::WithParamInterface<TakeOut> {};

TEST_P(TakeOutTest, GivesOneExitAtTheNextStepAndAFreshEnterWhenBack) {
    GameObject& zone = volume("Zone", {0, 0, 0}, {4, 4, 4});
    EventProbe* zoneProbe = probe(zone);
    GameObject& crate = object("Crate");
    box(crate);
    body(crate, false);
    EventProbe* crateProbe = probe(crate);
    steps(3);
    zoneProbe->clear();
    crateProbe->clear();

    GetParam().act(crate);
    steps(1);
    EXPECT_EQ(zoneProbe->kinds(), "exit");
    EXPECT_EQ(crateProbe->kinds(), GetParam().crateHears);
    steps(5);
    EXPECT_EQ(zoneProbe->kinds(), "exit");

    zoneProbe->clear();
    GetParam().undo(crate);
    steps(2);
    EXPECT_EQ(zoneProbe->kinds(), "enter stay");
}

INSTANTIATE_TEST_SUITE_P(Ways, TakeOutTest, ::testing::ValuesIn(kTakeOuts),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(Events, DestroyedColliderGivesTheExitToTheSideThatRemains) {
    GameObject& zone = volume("Zone", {0, 0, 0}, {4, 4, 4});
    EventProbe* zoneProbe = probe(zone);
    GameObject& coin = object("Coin");
    coin.tag = "Coin";
    box(coin);
    body(coin, false);
    steps(2);
    zoneProbe->clear();
    world->destroy(coin);
    steps(1);
    ASSERT_EQ(zoneProbe->kinds(), "exit");
    EXPECT_EQ(zoneProbe->heard[0].otherTag, "Coin");
    steps(3);
    EXPECT_EQ(zoneProbe->kinds(), "exit");
}

TEST_F(Events, DisabledComponentHearsNothingWhileItsNeighbourDoes) {
    GameObject& zone = volume("Zone", {0, 0, 0}, {4, 4, 4});
    EventProbe* off = probe(zone);
    EventProbe* on = probe(zone);
    off->setEnabled(false);
    GameObject& crate = object("Crate", {0, 10, 0});
    box(crate);
    Rigidbody* rb = body(crate, false);
    steps(1);
    rb->setVelocity({0, -20, 0});  // falls through the zone and out below
    steps(60);
    EXPECT_EQ(off->heard.size(), 0u);
    EXPECT_GE(on->count("enter"), 1);
    EXPECT_GE(on->count("exit"), 1);

    // Enabled again while the crate is inside: it hears stays from then on.
    crate.transform().localPosition = {0, 0, 0};
    rb->setVelocity({0, 0, 0});
    steps(2);
    off->setEnabled(true);
    steps(3);
    EXPECT_EQ(off->kinds(), "stay stay stay");
}

TEST_F(Events, ChildCollidersReportToTheBodysRootOncePerOtherCollider) {
    GameObject& zone = volume("Zone", {0, 0, 10}, {4, 4, 4});
    zone.tag = "Mission1";
    GameObject& car = object("Car");
    box(car, {2, 1, 4});
    Rigidbody* rb = body(car, false);
    GameObject& nose = object("Nose", {0, 0, 2.5f}, &car);
    box(nose, {1, 1, 1}, true);
    EventProbe* root = probe(car);
    EventProbe* child = probe(nose);

    // Drive the car forward into the zone: the nose volume goes in first, then the body.
    steps(1);
    rb->setVelocity({0, 0, 5});
    for (int i = 0; i < 120 && root->count("enter") == 0; ++i) steps(1);
    ASSERT_EQ(root->count("enter", "Zone"), 1);
    EXPECT_EQ(child->count("enter", "Zone"), 1);
    EXPECT_EQ(root->heard[0].otherTag, "Mission1");
    // Both of the car's colliders inside: still one stay per step for the root.
    rb->setVelocity({0, 0, 0});
    car.transform().localPosition = {0, 0, 10};
    steps(1);
    root->clear();
    steps(10);
    EXPECT_EQ(root->kinds(), "stay stay stay stay stay stay stay stay stay stay");
    // Leaving: one exit for the root once the last of its colliders is out.
    root->clear();
    car.transform().localPosition = {0, 0, 30};
    steps(1);
    EXPECT_EQ(root->kinds(), "exit");
}

TEST_F(Events, CollisionEnterNamesTheOtherSide) {
    GameObject& pole = object("Pole", {0, 0.5f, 0});
    pole.tag = "Pole";
    box(pole, {1, 1, 1});
    GameObject& car = object("Car", {0, 3, 0});
    box(car);
    body(car);
    EventProbe* carProbe = probe(car);
    EventProbe* poleProbe = probe(pole);
    for (int i = 0; i < 100 && carProbe->count("collision") == 0; ++i) steps(1);
    ASSERT_EQ(carProbe->count("collision"), 1);
    EXPECT_EQ(carProbe->heard[0].otherTag, "Pole");
    EXPECT_EQ(carProbe->lastCollisionRoot, "Pole");
    EXPECT_EQ(carProbe->lastCollision.rigidbody, nullptr);
    EXPECT_GT(carProbe->lastCollision.relativeSpeed, 3.0f);
    EXPECT_NEAR(carProbe->lastCollision.point.y, 1.0f, 0.1f);
    EXPECT_EQ(poleProbe->count("collision", "Car"), 1);
    EXPECT_NE(poleProbe->lastCollision.rigidbody, nullptr);
    // Resting on it: no more enters.
    steps(50);
    EXPECT_EQ(carProbe->count("collision"), 1);
}

TEST_F(Events, KinematicBodyFollowsAMovingParentAndPushes) {
    GameObject& carrier = object("Carrier");
    GameObject& rider = object("Rider", {0, 0, 0}, &carrier);
    box(rider);
    Rigidbody* kin = body(rider, false);
    kin->isKinematic = true;
    GameObject& crate = object("Crate", {3, 0, 0});
    box(crate);
    body(crate, false);
    steps(1);
    for (int i = 0; i < 50; ++i) {
        carrier.transform().localPosition.x += 0.1f;
        steps(1);
    }
    EXPECT_NEAR(kin->position().x, 5.0f, 1e-4f);
    // The crate was in the way and has been pushed beyond the rider.
    EXPECT_GT(crate.transform().position().x, 5.9f);
}

TEST_F(Events, ColliderMovedUnderABodyBecomesPartOfIt) {
    GameObject& car = object("Car");
    box(car);
    Rigidbody* rb = body(car, false);
    GameObject& bumper = object("Bumper", {0, 0, 5});
    BoxCollider* c = box(bumper);
    steps(1);
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    bumper.transform().setParent(&car.transform());
    steps(1);
    EXPECT_EQ(c->attachedRigidbody(), rb);
    // It rides along now.
    rb->setVelocity({0, 0, 10});
    steps(10);
    EXPECT_NEAR(bumper.transform().position().z, 7.0f, 0.05f);
}

TEST_F(Events, CapsuleZoneAndMeshGround) {
    GameObject& ground = object("Ground");
    auto* mesh = ground.addComponent<MeshCollider>();
    mesh->mesh.shape = PrimitiveShape::Plane;
    mesh->mesh.size = {50, 1, 50};
    mesh->meshChanged();
    GameObject& zone = object("Zone", {0, 1, 0});
    auto* capsule = zone.addComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 1.0f;
    capsule->height = 4.0f;
    EventProbe* zoneProbe = probe(zone);
    GameObject& ball = object("Ball", {0, 6, 0});
    ball.addComponent<SphereCollider>();
    body(ball);
    steps(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(zoneProbe->count("enter", "Ball"), 1);
    EXPECT_EQ(zoneProbe->count("exit", "Ball"), 0);
}

TEST_F(Events, MeshUnderABodyIsRefusedOnce) {
    GameObject& car = object("Car");
    body(car);
    car.addComponent<MeshCollider>();
    steps(3);
    int refusals = 0;
    for (const auto& l : log::captured()) refusals += l.text.find("cannot move with the Rigidbody") != std::string::npos;
    EXPECT_EQ(refusals, 1);
}

TEST_F(Events, StillSceneryMovedByGameCodeIsPickedUpWithinEightSteps) {
    GameObject& coin = volume("Coin", {0, 0, 0}, {1, 1, 1});
    GameObject& crate = object("Crate", {10, 0, 0});
    box(crate);
    body(crate, false);
    EventProbe* crateProbe = probe(crate);
    steps(60);  // the coin has stood still long enough to be looked at in turns only
    coin.transform().localPosition = {10, 0, 0};
    steps(PhysicsSystem::kQuietPickUpSteps);
    EXPECT_EQ(crateProbe->count("enter", "Coin"), 1);
    // Moving now, it is followed every step: one step after each move the crate knows.
    crateProbe->clear();
    coin.transform().localPosition = {20, 0, 0};
    steps(1);
    EXPECT_EQ(crateProbe->kinds(), "exit");
}

TEST_F(Events, ManyCollidersLookedAtOnWorkerThreadsSyncAsLookedAtInTurn) {
    // A yard of posts with crates dropped on them while game code moves, resizes and retags
    // posts; the crates' paths and what rays find must not depend on the threads. Enough posts
    // that, once they stand still, their turns are looked at on workers during the simulation.
    constexpr int kPosts = 1200;
    auto run = [&](bool parallel) {
        world.reset();  // the old world first: the newest live one is the current one
        world = std::make_unique<World>();
        PhysicsSystem::setParallel(parallel);
        // Four threads however busy the machine is: the parallel path is the one under test.
        workers::setTeamSize(parallel ? 4 : 0);
        floor();
        GameObject& yard = object("Yard");
        std::vector<GameObject*> posts;
        for (int i = 0; i < kPosts; ++i) {
            const Vec3 at(static_cast<float>(i % 40) * 2.0f, 0.5f, static_cast<float>(i / 40) * 2.0f);
            GameObject& p = object("Post", at, &yard);
            box(p);
            posts.push_back(&p);
        }
        std::vector<GameObject*> crates;
        for (int i = 0; i < 20; ++i) {
            GameObject& c = object("Crate", {static_cast<float>(i) * 2.0f + 0.3f, 3.0f, static_cast<float>(i) * 2.0f});
            box(c, Vec3(0.8f));
            body(c);
            crates.push_back(&c);
        }
        std::vector<float> out;
        int threads = 1, stillThreads = 1;
        for (int step = 0; step < 150; ++step) {
            if (step % 7 == 3) posts[static_cast<size_t>(step * 37 % kPosts)]->transform().localPosition.y += 0.4f;
            if (step % 11 == 5)
                posts[static_cast<size_t>(step * 53 % kPosts)]->getComponent<BoxCollider>()->size = Vec3(1.6f);
            if (step % 13 == 6) posts[static_cast<size_t>(step * 71 % kPosts)]->layer = 4;
            if (step == 90) yard.transform().localPosition.x += 0.5f;  // every post at once
            steps(1);
            threads = std::max(threads, physics().syncThreads());
            if (step > 60 && step < 90) stillThreads = std::max(stillThreads, physics().syncThreads());
            for (GameObject* c : crates) {
                const Vec3 p = c->transform().position();
                out.insert(out.end(), {p.x, p.y, p.z});
            }
            for (int i = 0; i < kPosts; i += 23) {
                const Vec3 above = posts[static_cast<size_t>(i)]->transform().position() + Vec3(0.2f, 5.0f, 0.2f);
                auto hit = Physics::raycast(*world, above, {0, -1, 0}, 10.0f, LayerMask{1u});
                out.push_back(hit ? hit->distance : -1.0f);
            }
        }
        PhysicsSystem::setParallel(true);
        workers::setTeamSize(0);
        EXPECT_EQ(threads > 1, parallel);
        EXPECT_EQ(stillThreads > 1, parallel);  // the posts' turns, looked at during the simulation
        return out;
    };
    const std::vector<float> inTurn = run(false);
    const std::vector<float> onThreads = run(true);
    ASSERT_EQ(inTurn.size(), onThreads.size());
    for (size_t i = 0; i < inTurn.size(); ++i) ASSERT_EQ(inTurn[i], onThreads[i]) << "value " << i;
}

// A coin that hides itself when collected, from inside the event.
class HidesOnEnter : public Component {
public:
    void onTriggerEnter(Collider&) override { gameObject().setActive(false); }
};
REFLECT(HidesOnEnter)

TEST_F(Events, ReceiversMayHideThemselvesAndSceneLoadsDropOverlaps) {
    GameObject& coin = volume("Coin", {0, 0, 0}, {1, 1, 1});
    coin.addComponent<HidesOnEnter>();
    GameObject& car = object("Car", {0, 0, -5});
    box(car);
    Rigidbody* rb = body(car, false);
    EventProbe* carProbe = probe(car);
    GameObject& zone = volume("Zone", {0, 0, 0}, {20, 20, 20});
    (void)zone;
    steps(1);
    rb->setVelocity({0, 0, 10});
    steps(40);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(carProbe->count("enter", "Coin"), 1);
    EXPECT_EQ(carProbe->count("exit", "Coin"), 1);
    EXPECT_EQ(carProbe->count("stay", "Coin"), 0);
    // A new scene: the old objects go, their overlaps with them; nothing is heard of them.
    world->replaceScene(std::make_unique<Scene>());
    steps(3);
    EXPECT_EQ(physics().backend().bodyCount(), 0u);
    EXPECT_EQ(physics().backend().colliderCount(), 0u);
}

// A pool copies a hidden vehicle: the copy's velocity, copied with its other fields, makes its
// body while it has never been shown. Such a copy going with its scene takes the body along.
TEST_F(Events, HiddenCopiesThatNeverWokeLeaveNoBodiesBehind) {
    GameObject& model = object("Model", {0, 0, 0});
    box(model);
    body(model, false);
    model.setActive(false);
    steps(1);
    for (int i = 0; i < 3; ++i) world->instantiate(model, {0.0f, 0.0f, 5.0f * static_cast<float>(i + 1)}, identityRotation());
    steps(1);
    ASSERT_GT(physics().backend().bodyCount(), 1u);  // the copies' bodies exist already
    world->replaceScene(std::make_unique<Scene>());
    steps(3);
    EXPECT_EQ(physics().backend().bodyCount(), 0u);
    EXPECT_EQ(physics().backend().colliderCount(), 0u);
}

}  // namespace
}  // namespace engine::test
