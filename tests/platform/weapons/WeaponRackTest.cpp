// The rack: which launcher a number picks (outside the list, an empty slot, a hidden launcher:
// none fires), the rack's own trigger and its animator parameters.
#include "WeaponsFixture.h"
#include "platform/anim/Animator.h"

namespace engine::test {
namespace {

// Checks two ways of firing a rack: a direct launch by slot number, and a trigger that is held
// while frames run. Each test builds its rack from JSON text, acts on it, then reads the
// launchers' shot counters. The launchers point straight up, so nothing is struck and the counters
// alone tell the result.
class WeaponRackTest : public WeaponsFixture {
protected:
    // A rack of three slots: a shown launcher, a hidden one and an empty slot.
    void rackOfThree(const std::string& animator) {
        // The argument is pasted in as raw JSON: null leaves out both the reference and the
        // Animator component, while an object path must bring its own quotes.
        load(R"([
          {"name": "Rack", "components": [
            {"type": "WeaponRack", "WeaponLists": ["Rack/Shown", "Rack/Hidden", null], "anim": )" + animator + R"(}
            )" + (animator == "null" ? std::string() : R"(, {"type": "Animator", "controller": {
              "parameters": [{"name": "Fire", "type": "bool"}, {"name": "FireIdle", "type": "bool", "default": true}],
              "states": [{"name": "Idle", "length": 1, "loop": true}], "defaultState": "Idle"}})") +
             R"(],
           "children": [
            {"name": "Shown", "rotation": [-90, 0, 0], "components": [{"type": "WeaponLauncher", "fireRate": 60}]},
            {"name": "Hidden", "active": false, "rotation": [-90, 0, 0],
             "components": [{"type": "WeaponLauncher", "fireRate": 60}]}]}
        ])");
        frames(1);
    }
    int shots(const std::string& path) { return component<WeaponLauncher>(path).shotsFired(); }
};

struct LaunchCase {
    const char* name;
    int index;
    int shownShots;
    int hiddenShots;
};

TEST_F(WeaponRackTest, LaunchWeaponTakesTheNumberInHandAndShootsOnlyAShownLauncher) {
    const LaunchCase cases[] = {
        {"the first launcher", 0, 1, 0},
        {"a hidden launcher", 1, 0, 0},
        {"an empty slot", 2, 0, 0},
        {"past the list", 3, 0, 0},
        {"a mission without a weapon", -1, 0, 0},
    };
    // The rack is rebuilt for each case, so the counters start from zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rackOfThree("null");
        auto& rack = component<WeaponRack>("Rack");
        rack.LaunchWeapon(c.index);
        // The number is kept even when it picks nothing, so -1 or 3 stays in hand afterwards.
        EXPECT_EQ(rack.CurrentWeapon, c.index);
        // No frame has run since the call, so the shot must happen inside LaunchWeapon itself.
        EXPECT_EQ(shots("Rack/Shown"), c.shownShots);
        EXPECT_EQ(shots("Rack/Hidden"), c.hiddenShots);
    }
}

TEST_F(WeaponRackTest, TheRacksTriggerFiresTheLauncherInHandEveryFrameWhileHeld) {
    rackOfThree("\"Rack\"");
    auto& rack = component<WeaponRack>("Rack");
    auto& anim = component<Animator>("Rack");
    rack.FireTrue();
    EXPECT_TRUE(rack.isfire);
    // The parameters flip within the call, before the next frame.
    EXPECT_EQ(anim.getBool("Fire"), true);
    EXPECT_EQ(anim.getBool("FireIdle"), false);
    frames(10);
    // At 60 shots a second and 60 frames a second, ten frames give ten shots. No slot was chosen,
    // so a new rack starts with slot 0 in hand.
    EXPECT_EQ(shots("Rack/Shown"), 10);
    rack.FireFalse();
    EXPECT_FALSE(rack.isfire);
    EXPECT_EQ(anim.getBool("Fire"), false);
    EXPECT_EQ(anim.getBool("FireIdle"), true);
    frames(10);
    EXPECT_EQ(shots("Rack/Shown"), 10);
    // Held with a number outside the list: nothing fires.
    rack.CurrentWeapon = 5;
    rack.FireTrue();
    frames(5);
    // The counter is cumulative: still 10 means these five held frames added none.
    EXPECT_EQ(shots("Rack/Shown"), 10);
}

TEST_F(WeaponRackTest, WithoutAnAnimatorTheTriggerOnlyHolds) {
    rackOfThree("null");
    auto& rack = component<WeaponRack>("Rack");
    rack.FireTrue();
    EXPECT_TRUE(rack.isfire);
    frames(3);
    rack.FireFalse();
    EXPECT_FALSE(rack.isfire);
    EXPECT_EQ(shots("Rack/Shown"), 3);
}

}  // namespace
}  // namespace engine::test
