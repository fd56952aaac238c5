// The guidance arrow on the player's first child: hidden while it has no target, shown and
// turned toward the target (world up kept) as soon as it has one.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "level/MissionLinks.h"
#include "level/MissionManager.h"
#include "platform/kit/CarRig.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "player/ArrowHandler.h"
#include "tests/player/PlayerFixture.h"

// A vehicle the player can sit in: its root is the arrow's root while the player rides.
class Ride : public engine::Component, public MissionVehicle {
public:
    int missions = 0;
    void AcceptMission() override { ++missions; }
    void RejectMission() override {}
    void MissionCompleted() override {}
    bool drivenByPlayer() const override { return true; }
};
REFLECT(Ride, FIELD(missions))

namespace {

using engine::Vec3;

class ArrowHandlerTest : public player::test::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        load(R"([
          {"name": "Player", "position": [3, 0, -2], "rotation": [0, 70, 0], "children": [
            {"name": "Arrow", "position": [0, 2.5, 0], "components": [
              {"type": "MeshRenderer", "mesh": {"shape": "Box"}, "materials": ["Yellow"]},
              {"type": "ArrowHandler", "target": "Target"}]}]},
          {"name": "Target", "position": [0, 0, 20]}])");
        arrow = &component<ArrowHandler>("Player/Arrow");
        renderer = &component<engine::MeshRenderer>("Player/Arrow");
        target = &object("Target").transform();
    }
    // How well the arrow's forward axis points at the target (1 = exactly).
    float alignment() const {
        const Vec3 dir = glm::normalize(target->position() - arrow->transform().position());
        return glm::dot(arrow->transform().forward(), dir);
    }

    ArrowHandler* arrow = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(ArrowHandlerTest, PointsAtTheTargetWithWorldUpWhereverItIs) {
    struct Case {
        Vec3 at;
        bool level;  // the arrow keeps its right axis level (not for a target straight above or below)
    };
    // The arrow is at (3, 2.5, -2).
    const Case cases[] = {{{0, 0, 20}, true},  {{-40, 2.5, -3}, true}, {{3, 30, 1}, true},
                          {{3.5, -10, -2}, true}, {{100, 0, 100}, true}, {{3, 40, -2}, false}, {{3, -5, -2}, false}};
    for (const Case& c : cases) {
        target->setPosition(c.at);
        frames(1);
        EXPECT_TRUE(renderer->enabled());
        EXPECT_NEAR(alignment(), 1.0f, 1e-4f) << engine::formatVec3(c.at);
        if (c.level) {
            EXPECT_NEAR(arrow->transform().right().y, 0.0f, 1e-4f) << engine::formatVec3(c.at);
        }
    }
}

TEST_F(ArrowHandlerTest, NoTargetHidesItNextFrameAndANewTargetShowsIt) {
    frames(1);
    ASSERT_TRUE(renderer->enabled());
    arrow->target.reset();
    EXPECT_TRUE(renderer->enabled());  // not before the arrow's next frame
    frames(1);
    EXPECT_FALSE(renderer->enabled());
    frames(5);
    EXPECT_FALSE(renderer->enabled());

    target->setPosition({-30, 0, 5});
    arrow->target = engine::refTo(target);
    frames(1);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_NEAR(alignment(), 1.0f, 1e-4f);

    // A target that goes away (a collected coin destroyed) counts as none.
    world->destroy(object("Target"));
    frames(1);
    EXPECT_FALSE(renderer->enabled());
}

TEST_F(ArrowHandlerTest, WithNothingElseToPointAtItPointsAtTheNearestMissionOnOffer) {
    // Zones round the arrow (at 3, 2.5, -2): the nearest kinds first, each left out for a reason.
    auto zone = [&](const char* name, const char* tag, Vec3 at) -> engine::GameObject& {
        engine::GameObject& z = world->createObject(name);
        z.tag = tag;
        z.transform().setPosition(at);
        z.addComponent<engine::CapsuleCollider>()->isTrigger = true;
        z.addComponent<MissionManager>();
        return z;
    };
    engine::GameObject& hidden = zone("Hidden", "WalkableMission", {3, 0, -1});
    hidden.setActive(false);
    engine::GameObject& spike = zone("Spike", "SpikeMission1", {3, 0, 1});     // needs a vehicle
    engine::GameObject& deaf = zone("Deaf", "Mission2", {6, 0, -2});           // refused a moment ago
    deaf.getComponent<engine::CapsuleCollider>()->setEnabled(false);
    engine::GameObject& walk = zone("Walk", "WalkableMission", {3, 0, 40});
    zone("Untagged", "Untagged", {2, 0, -2});                                 // not a mission zone
    arrow->target.reset();
    frames(1);
    EXPECT_EQ(arrow->aim().get(), &walk.transform());
    EXPECT_TRUE(renderer->enabled());
    const Vec3 toWalk = glm::normalize(walk.transform().position() - arrow->transform().position());
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), toWalk), 1.0f, 1e-4f);
    deaf.getComponent<engine::CapsuleCollider>()->setEnabled(true);  // its deaf time is over
    frames(1);
    EXPECT_EQ(arrow->aim().get(), &deaf.transform());
    // A target of its own comes first, however far.
    arrow->target = engine::refTo(target);
    frames(1);
    EXPECT_EQ(arrow->aim().get(), target);
    // ... unless it is hidden (a coin collected).
    object("Target").setActive(false);
    frames(1);
    EXPECT_EQ(arrow->aim().get(), &deaf.transform());
    object("Target").setActive(true);

    // In a vehicle: the roadblock runs are on offer too, and a vehicle the arrow led to is done
    // with (another one the player could have taken as well).
    engine::GameObject& car = world->createObject("Car");
    car.addComponent<Ride>();
    car.transform().setPosition(object("Player").transform().position());
    engine::GameObject& parked = world->createObject("Parked");
    parked.addComponent<engine::CarRig>();
    engine::GameObject& point = parked.createChild("ArrowPoint");
    arrow->target = engine::refTo(&point.transform());
    frames(1);
    EXPECT_EQ(arrow->aim().get(), &point.transform());  // on foot it leads to the parked car
    object("Player").transform().setParent(&car.transform(), true);
    frames(1);
    EXPECT_FALSE(arrow->target);
    EXPECT_EQ(arrow->aim().get(), &spike.transform());
    // Nothing on offer at all: no arrow.
    for (engine::GameObject* z : {&spike, &deaf, &walk}) z->setActive(false);
    frames(1);
    EXPECT_FALSE(arrow->aim());
    EXPECT_FALSE(renderer->enabled());
}

// The rest of the game points the scene's arrow through GuidanceArrow: set, moved on, cleared;
// after a scene change without an arrow, pointing does nothing.
TEST_F(ArrowHandlerTest, TheScenesArrowIsTheOneTheGamePointsThroughGuidance) {
    frames(1);
    ASSERT_EQ(GuidanceArrow::get(), arrow);
    EXPECT_EQ(ArrowHandler::instance.get(), arrow);
    engine::GameObject& other = world->createObject("Other");
    other.transform().setPosition(Vec3(-30, 0, 0));
    GuidanceArrow::pointAt(&other.transform());
    frames(1);
    EXPECT_EQ(arrow->target.get(), &other.transform());
    EXPECT_TRUE(renderer->enabled());
    EXPECT_GT(glm::dot(arrow->transform().forward(), glm::normalize(Vec3(-30, 0, 0) - arrow->transform().position())),
              0.999f);
    GuidanceArrow::get()->clearTarget();
    frames(1);
    EXPECT_FALSE(renderer->enabled());
    load(R"([{"name": "Nobody"}])");
    EXPECT_EQ(GuidanceArrow::get(), nullptr);
    GuidanceArrow::pointAt(&object("Nobody").transform());  // nothing to point: no crash, no arrow
}

}  // namespace
