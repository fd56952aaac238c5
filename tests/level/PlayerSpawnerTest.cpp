// The player spawner in a small play scene: ten hidden vehicles (each with its "Componets"
// child whose first child the arrow aims at), four start points, a walking player carrying
// the arrow, a camera rig and the fade panel. The selected vehicle comes from a real store in
// a temporary directory; start points from the runtime's seeded random source.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "level/LevelTypes.h"
#include "level/PlayerSpawner.h"
#include "level/UIManager.h"
#include "platform/app/Program.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/store/PrefStore.h"
#include "player/ArrowHandler.h"
#include "player/PlayerTypes.h"
#include "state/GameConstants.h"
#include "tests/platform/core/CoreFixture.h"

namespace {

using engine::Vec3;
using nlohmann::json;
// The scene names its vehicles Car0 to Car9, so 9 is the last index that exists and 10 the first
// that does not; the stored-vehicle cases use both edges.
constexpr int kVehicles = 10;

// Where the scene puts the start points, and how they face.
const std::array<Vec3, 4> kStarts = {Vec3(20, 0.5f, 30), Vec3(-40, 2, 10), Vec3(5, 0, -60), Vec3(70, 4, 70)};
// Degrees about the y axis, paired by index with kStarts, so the two arrays must keep the same
// order and length. Values stay within 0 to 360 because the tests compare them with yawOf
// directly.
const std::array<float, 4> kStartYaw = {0, 90, 200, 315};
// Differs from each start point, so a player still standing here was not moved by the spawner.
const Vec3 kPlayerPlaced(1, 1, 1);

// Switches for one scene variant. The defaults give the complete scene without a HUD or physics
// bodies, and each test names just the part it changes.
struct SceneOptions {
    bool arrow = true;
    bool startPoints = true;
    bool hud = false;
    bool bodies = false;  // the player and the vehicles carry rigid bodies, as in the play scenes
};

// Each vehicle starts hidden, with its own place and heading: Car3 stands at (121, 0.9, 50) turned
// 90 degrees. A vehicle that was shown but not moved, or moved but also turned, therefore fails
// the position or yaw checks. ArrowPoint has to stay the first child of "Componets", as that is
// the one the arrow is expected to aim at.
json vehicle(int i, bool body) {
    json v = {{"name", "Car" + std::to_string(i)},
            {"active", false},
            {"position", {100 + 7 * i, 0.3 * i, 50}},
            {"rotation", {0, 30 * i, 0}},
            {"children",
             {{{"name", "Body"}},
              {{"name", "Componets"},
               {"children", {{{"name", "ArrowPoint"}, {"position", {0, 1.5, 0.5}}}, {{"name", "Other"}}}}}}}};
    // Gravity is off because the scene has no ground to stand on. The box spans 0 to 1.2 in
    // height, so the vehicle's origin is at its underside.
    if (body)
        v["components"] = {{{"type", "Rigidbody"}, {"mass", 1200}, {"useGravity", false}},
                           {{"type", "BoxCollider"}, {"size", {2, 1.2, 4}}, {"centre", {0, 0.6, 0}}}};
    return v;
}

// Builds the scene as JSON, with references between objects written as paths such as
// "Vehicles/Car3". Without start points, the Start objects are still in the scene; just the
// spawner's list of them is empty.
json sceneObjects(const SceneOptions& o) {
    json cars = json::array(), carRefs = json::array();
    for (int i = 0; i < kVehicles; ++i) {
        cars.push_back(vehicle(i, o.bodies));
        carRefs.push_back("Vehicles/Car" + std::to_string(i));
    }
    json starts = json::array(), startRefs = json::array();
    for (size_t i = 0; i < kStarts.size(); ++i) {
        const std::string name = "Start" + std::to_string(i);
        starts.push_back({{"name", name},
                          {"position", {kStarts[i].x, kStarts[i].y, kStarts[i].z}},
                          {"rotation", {0, kStartYaw[i], 0}}});
        startRefs.push_back("Starts/" + name);
    }
    json player = {{"name", "Player"},
                   {"position", {kPlayerPlaced.x, kPlayerPlaced.y, kPlayerPlaced.z}},
                   {"children", json::array()}};
    // Without the arrow the player still has a child, so code that takes the first child for
    // granted as the arrow would be caught out.
    if (o.arrow)
        player["children"].push_back(
            {{"name", "Arrow"},
             {"position", {0, 2.5, 0}},
             {"components",
              {{{"type", "MeshRenderer"}, {"mesh", {{"shape", "Box"}}}, {"materials", {"Yellow"}}},
               {{"type", "ArrowHandler"}}}}});
    else
        player["children"].push_back({{"name", "Hat"}});
    if (o.bodies)
        player["components"] = {{{"type", "Rigidbody"}, {"mass", 70}, {"useGravity", false}},
                                {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}, {"centre", {0, 0.9, 0}}}};
    json objects = {
        {{"name", "Vehicles"}, {"children", cars}},
        {{"name", "Starts"}, {"children", starts}},
        player,
        {{"name", "CameraRig"}, {"position", {0, 10, 0}}},
        {{"name", "HUD"}, {"children", {{{"name", "Fade"}, {"active", false}}}}},
        {{"name", "Spawner"},
         {"components",
          {{{"type", "PlayerSpawner"},
            {"player", "Player"},
            {"cam", "CameraRig"},
            {"car", carRefs},
            {"spawnposition", o.startPoints ? startRefs : json::array()},
            {"fadeinPanel", "HUD/Fade"}}}}}};
    // Appended after the spawner, so the spawner is the last object only while hud is false. The
    // test that removes the player reference relies on that.
    if (o.hud) objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "UIManager"}}}}});
    return objects;
}

class PlayerSpawnerTest : public engine::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::registerAllPlatformTypes();
        registerLevelTypes();
        registerPlayerTypes();
        store = std::make_unique<engine::PrefStore>(root / "prefs.db");
        engine::PrefStore::setCurrent(store.get());
    }
    // The world goes first, while the store its components may use still exists. The current-store
    // pointer is then cleared before the store is freed, so it never points at a destroyed object.
    void TearDown() override {
        world.reset();
        engine::PrefStore::setCurrent(nullptr);
        store.reset();
        CoreFixture::TearDown();
    }
    // Loads the play scene; the spawner runs at its scene start, before the first frame's updates.
    void play(const SceneOptions& o = {}) {
        // Cleared before loading, so the log counts cover this scene alone even when a test calls
        // play() in a loop.
        engine::log::clearCaptured();
        load(sceneObjects(o).dump());
        frames(1);
        // Fetched again after each load, since a pointer from the previous scene must not be used.
        spawner = &component<PlayerSpawner>("Spawner");
    }
    engine::Transform& at(const std::string& path) { return object(path).transform(); }
    // Counts the lines that contain the text, not its occurrences: a line holding it twice adds
    // one.
    int countLogged(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines()) n += l.find(text) != std::string::npos;
        return n;
    }
    static void expectNear(const Vec3& a, const Vec3& b, const std::string& what) {
        EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what << ": " << engine::formatVec3(a) << " vs "
                                                      << engine::formatVec3(b);
    }
    std::unique_ptr<engine::PrefStore> store;
    PlayerSpawner* spawner = nullptr;
};

TEST_F(PlayerSpawnerTest, ShowsExactlyTheSelectedVehicleAndParksItBesideThePlayer) {
    for (int selected = 0; selected < kVehicles; ++selected) {
        // Stored before play(), because the spawner reads the choice at scene start.
        GameConstants::setSelectedCar(selected);
        play();
        const std::string chosen = "Vehicles/Car" + std::to_string(selected);
        for (int i = 0; i < kVehicles; ++i)
            EXPECT_EQ(object("Vehicles/Car" + std::to_string(i)).activeSelf(), i == selected) << selected << " " << i;
        // Read after the spawn, since the start point is drawn at random. From the start at (-40,
        // 2, 10) the vehicle belongs at (-40, 2, 2) and the camera rig at (-40, 4, 5).
        const Vec3 player = at("Player").position();
        expectNear(at(chosen).position(), player + Vec3(0, 0, -8), chosen);
        // The vehicle keeps the heading the scene gave it, whichever way the player faces: Car9
        // stays at 270 degrees.
        EXPECT_NEAR(engine::yawOf(at(chosen).rotation()), std::fmod(30.0f * selected, 360.0f), 1e-3f) << chosen;
        // The arrow aims at the vehicle's marked point.
        const ArrowHandler& arrow = component<ArrowHandler>("Player/Arrow");
        EXPECT_EQ(arrow.type, ArrowTargetType::Car);
        // Compares addresses, so a different transform at the same position does not pass.
        EXPECT_EQ(arrow.target.get(), &at(chosen + "/Componets/ArrowPoint")) << chosen;
        // The camera rig behind, in world axes.
        expectNear(at("CameraRig").position(), player + Vec3(0, 2, -5), "camera rig");
        EXPECT_EQ(spawner->selectedVehicle(), selected);
        EXPECT_EQ(countLogged("Spawning method"), 1);
        EXPECT_EQ(lines().front(), std::to_string(selected));  // the stored value is logged first
        EXPECT_EQ(PlayerSpawner::instance.get(), spawner);
    }
}

TEST_F(PlayerSpawnerTest, EachOfFourStartPointsIsChosenAboutAQuarterOfTheTime) {
    std::array<int, 4> chosen{};
    constexpr int kRuns = 400;
    for (int seed = 1; seed <= kRuns; ++seed) {
        // The draw happens during scene start, so the seed has to be set before play(). Fixed
        // seeds 1 to 400 also make the counts the same on each run.
        engine::Random::global().seed(static_cast<uint64_t>(seed));
        play();
        const int k = spawner->chosenStartPoint();
        // These two stop the test before an out-of-range value is used as an index below.
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 4);
        ++chosen[static_cast<size_t>(k)];
        // The player stands at the chosen point, turned its way; the vehicle is on the world
        // -z side whatever way the point faces.
        expectNear(at("Player").position(), kStarts[static_cast<size_t>(k)], "player");
        EXPECT_NEAR(engine::yawOf(at("Player").rotation()), kStartYaw[static_cast<size_t>(k)], 1e-3f);
        // No vehicle has been stored in this test, so the spawner falls back to the first, Car0.
        expectNear(at("Vehicles/Car0").position(), kStarts[static_cast<size_t>(k)] + Vec3(0, 0, -8), "vehicle");
    }
    // A quarter is 100 of 400; 60..140 is far outside chance for a fair draw.
    for (int n : chosen) {
        // The standard deviation of such a count is about 8.7 (the root of 400 * 0.25 * 0.75), so
        // each bound lies some 4.6 deviations from 100.
        EXPECT_GT(n, 60);
        EXPECT_LT(n, 140);
    }
}

TEST_F(PlayerSpawnerTest, TheFadePanelGoesAfterFiveSecondsOfGameTime) {
    play();
    EXPECT_TRUE(object("HUD/Fade").activeSelf());
    // 290 frames here and the one in play() make 291, at 60 a second.
    frames(4 * 60 + 50);  // 4.85 s after the scene start
    EXPECT_TRUE(object("HUD/Fade").activeSelf());
    // A pause holds it.
    engine::Time::setTimeScale(0.0f);
    // Two seconds' worth of frames would carry an unpaused timer to 6.85 s, well past the limit.
    frames(120);
    EXPECT_TRUE(object("HUD/Fade").activeSelf());
    // The time scale is global. The check above is an EXPECT, so this line runs even if that check
    // fails.
    engine::Time::setTimeScale(1.0f);
    frames(15);  // 5.1 s
    EXPECT_FALSE(object("HUD/Fade").activeSelf());
}

TEST_F(PlayerSpawnerTest, APlayerWithoutAnArrowSpawnsNormally) {
    GameConstants::setSelectedCar(4);
    play({.arrow = false});
    EXPECT_TRUE(object("Vehicles/Car4").activeSelf());
    const Vec3 player = at("Player").position();
    // The test does not fix the draw, so standing at any of the four points will do.
    bool atAStart = false;
    for (const Vec3& s : kStarts) atAStart |= glm::distance(player, s) < 1e-4f;
    EXPECT_TRUE(atAStart);
    expectNear(at("Vehicles/Car4").position(), player + Vec3(0, 0, -8), "vehicle");
    expectNear(at("CameraRig").position(), player + Vec3(0, 2, -5), "camera rig");
    EXPECT_TRUE(object("HUD/Fade").activeSelf());
}

TEST_F(PlayerSpawnerTest, AStoredVehicleTheSceneDoesNotHaveShowsTheFirstAndSaysSoOnce) {
    struct Case {
        bool stored;
        int value;
        int warnings;
    };
    // In order: nothing stored, far past the end, negative, the first index past the end, and the
    // last valid index.
    const Case cases[] = {{false, 0, 0}, {true, 12, 1}, {true, -1, 1}, {true, kVehicles, 1}, {true, 9, 0}};
    for (const Case& c : cases) {
        if (c.stored)
            GameConstants::setSelectedCar(c.value);
        else
            store->deleteKey("SelectedCar");
        play();
        // A case that warns is one whose value was refused, so 12 shows Car0 while 9 shows Car9.
        const int shown = c.warnings ? 0 : c.value;
        for (int i = 0; i < kVehicles; ++i)
            EXPECT_EQ(object("Vehicles/Car" + std::to_string(i)).activeSelf(), i == shown) << c.value << " " << i;
        EXPECT_EQ(countLogged("is not one of the"), c.warnings) << c.value;
        const std::string car = "Vehicles/Car" + std::to_string(shown);
        expectNear(at(car).position(), at("Player").position() + Vec3(0, 0, -8), car);
        EXPECT_EQ(component<ArrowHandler>("Player/Arrow").target.get(), &at(car + "/Componets/ArrowPoint"));
        // Spawning again (a scene binding may call it) uses the corrected choice without a word.
        spawner->Spawninig();
        // The log was not cleared in between, so an unchanged count covers both spawns.
        EXPECT_EQ(countLogged("is not one of the"), c.warnings) << c.value;
    }
}

TEST_F(PlayerSpawnerTest, NoStartPointsLeaveThePlayerWhereTheSceneHasItAndSaySoOnce) {
    GameConstants::setSelectedCar(2);
    play({.startPoints = false});
    // The vehicle and the camera are still placed around the player: from (1, 1, 1) they go to (1,
    // 1, -7) and (1, 3, -4).
    expectNear(at("Player").position(), kPlayerPlaced, "player");
    EXPECT_EQ(countLogged("has no start points"), 1);
    EXPECT_TRUE(object("Vehicles/Car2").activeSelf());
    expectNear(at("Vehicles/Car2").position(), kPlayerPlaced + Vec3(0, 0, -8), "vehicle");
    expectNear(at("CameraRig").position(), kPlayerPlaced + Vec3(0, 2, -5), "camera rig");
    EXPECT_TRUE(object("HUD/Fade").activeSelf());
}

TEST_F(PlayerSpawnerTest, ASpawnerWithoutAPlayerShowsTheVehicleAndSaysSo) {
    GameConstants::setSelectedCar(5);
    json objects = sceneObjects({});
    // Relies on the spawner being the last object and PlayerSpawner its first component.
    objects.back()["components"][0]["player"] = nullptr;
    // play() builds its own scene, so its steps are repeated here for the altered one; the spawner
    // member stays null in this test.
    engine::log::clearCaptured();
    load(objects.dump());
    frames(1);
    EXPECT_TRUE(object("Vehicles/Car5").activeSelf());
    expectNear(at("Player").position(), kPlayerPlaced, "player");
    EXPECT_EQ(countLogged("has no player to place"), 1);
    EXPECT_TRUE(object("HUD/Fade").activeSelf());
    frames(5 * 60 + 5);
    EXPECT_FALSE(object("HUD/Fade").activeSelf());
}

TEST_F(PlayerSpawnerTest, BodiesStayWhereTheSpawnerPutsThem) {
    GameConstants::setSelectedCar(3);
    play({.bodies = true});
    const Vec3 start = at("Player").position();
    // Without this, a player that was never moved would pass the checks below.
    EXPECT_NE(start, kPlayerPlaced);
    frames(60);  // fifty physics steps
    expectNear(at("Player").position(), start, "player");
    expectNear(at("Vehicles/Car3").position(), start + Vec3(0, 0, -8), "vehicle");
}

TEST_F(PlayerSpawnerTest, TheHudsReloadCoversTheSceneWithTheSpawnersPanel) {
    play({.hud = true});
    // Six seconds, so the first panel is certainly gone and seeing it again can be credited to the
    // reload.
    frames(6 * 60);
    ASSERT_FALSE(object("HUD/Fade").activeSelf());
    component<UIManager>("Canvas").ReloadTheScene();
    EXPECT_TRUE(object("HUD/Fade").activeSelf());  // at once, before the reload
    frames(2);  // replaced at the end of the first frame, started in the next
    // The reloaded scene's spawner shows its own panel and takes it off after five seconds.
    PlayerSpawner* fresh = &component<PlayerSpawner>("Spawner");
    // The old pointer is only compared here; its object went with the replaced scene.
    EXPECT_NE(fresh, spawner);
    EXPECT_EQ(PlayerSpawner::instance.get(), fresh);
    EXPECT_TRUE(object("HUD/Fade").activeSelf());
    frames(5 * 60 + 10);
    EXPECT_FALSE(object("HUD/Fade").activeSelf());
}

}  // namespace
