// A level objective's marker in a real world with real physics: what goes into its volume
// (the walking player, the vehicle the player drives, traffic, a parked car) and whether the
// director then moves on to the next objective. The vehicles' drivers are the kit's scene
// drivers, whose status is scene data.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "level/GameManager.h"
#include "level/LevelTypes.h"
#include "level/ObjectiveZone.h"
#include "platform/app/Program.h"
#include "tests/platform/core/CoreFixture.h"

namespace {

using nlohmann::json;

struct Visitor {
    const char* what;
    std::string tag;     // of the object with the rigid body
    const char* driver;  // status of its scene driver; nullptr: none
    bool childCollider;  // the collider on a child of the body's object, as on a car's parts
    bool counts;
};

json visitor(const Visitor& v) {
    json collider = {{"type", "BoxCollider"}, {"size", {2, 1.4, 4}}};
    json root = {{"name", "Visitor"}, {"position", {0, 0.7, -30}}};
    if (!v.tag.empty()) root["tag"] = v.tag;
    root["components"] = {{{"type", "Rigidbody"}, {"mass", 1000}, {"useGravity", false}, {"isKinematic", true}}};
    if (v.driver) root["components"].push_back({{"type", "SceneDriver"}, {"status", v.driver}});
    if (v.childCollider)
        root["children"] = {{{"name", "Body"}, {"components", {collider}}}};
    else
        root["components"].push_back(collider);
    return root;
}

json scene(const Visitor& v) {
    auto objective = [](const std::string& name, double z) {
        return json{{"name", name},
                    {"active", name == "Objective1"},
                    {"position", {0, 0, z}},
                    {"components",
                     {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {15, 5, 12}}, {"centre", {0, 2.5, 0}}},
                      {{"type", "ObjectiveZone"},
                       {"onReached", {{{"target", "Director"}, {"call", "GameManager.UpdateObjective"}}}}}}}};
    };
    json level = {{"name", "Level1"},
                  {"components",
                   {{{"type", "LevelStats"},
                     {"time", 60},
                     {"objectives", {"Levels/Level1/Objective1", "Levels/Level1/Objective2"}}}}},
                  {"children", {objective("Objective1", 0), objective("Objective2", 60)}}};
    json objects = json::array();
    objects.push_back({{"name", "Levels"}, {"children", {level}}});
    objects.push_back({{"name", "Director"},
                       {"components",
                        {{{"type", "AudioSource"}}, {{"type", "Timer"}}, {{"type", "GameManager"}, {"Levels", "Levels"}}}}});
    objects.push_back(visitor(v));
    return objects;
}

class ObjectiveZoneTest : public engine::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::registerAllPlatformTypes();
        registerLevelTypes();
    }
    void play(const Visitor& v) {
        load(scene(v).dump());
        frames(1);
        component<GameManager>("Director").SetLevelData();
        frames(2);
    }
    void moveVisitorTo(float z) {
        object("Visitor").transform().setPosition({0.0f, 0.7f, z});
        frames(5);
    }
    int objectiveCount() { return component<GameManager>("Director").objectiveCount; }
};

TEST_F(ObjectiveZoneTest, CountsThePlayerOnFootOrAtTheWheelAndNothingElse) {
    const Visitor visitors[] = {
        {"the walking player", "Player", nullptr, false, true},
        {"the car the player drives", "", "Player", false, true},
        {"the car the player drives, through a part's collider", "", "Player", true, true},
        {"traffic", "", "AI", true, false},
        {"a parked car with its motor on", "", "EmptyOn", false, false},
        {"a parked car", "", "EmptyOff", false, false},
        {"an untagged body with no driver", "", nullptr, false, false},
    };
    for (const Visitor& v : visitors) {
        play(v);
        ASSERT_EQ(objectiveCount(), 0) << v.what;
        moveVisitorTo(0.0f);
        EXPECT_EQ(objectiveCount(), v.counts ? 1 : 0) << v.what;
        EXPECT_EQ(component<ObjectiveZone>("Levels/Level1/Objective1").reached(), v.counts) << v.what;
        // A reached objective hides; the next one shows.
        EXPECT_EQ(object("Levels/Level1/Objective1").activeSelf(), !v.counts) << v.what;
        EXPECT_EQ(object("Levels/Level1/Objective2").activeSelf(), v.counts) << v.what;
    }
}

TEST_F(ObjectiveZoneTest, AMarkerIsReachedOnceHoweverOftenItIsEntered) {
    play({"the walking player", "Player", nullptr, false, true});
    // The objective shown again (a level designer's loop) does not count a second visit.
    for (int visit = 0; visit < 3; ++visit) {
        object("Levels/Level1/Objective1").setActive(true);
        frames(1);
        moveVisitorTo(0.0f);
        moveVisitorTo(-30.0f);
    }
    EXPECT_EQ(objectiveCount(), 1);
}

TEST_F(ObjectiveZoneTest, TheNextMarkerIsReachedByDrivingOnIntoIt) {
    play({"the car the player drives", "", "Player", true, true});
    moveVisitorTo(0.0f);
    moveVisitorTo(30.0f);
    EXPECT_EQ(objectiveCount(), 1);
    moveVisitorTo(60.0f);
    EXPECT_EQ(objectiveCount(), 2);
    EXPECT_TRUE(component<GameManager>("Director").gameOver);
}

}  // namespace
