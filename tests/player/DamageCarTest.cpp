// The vehicle's damage in a real world: the car is rammed into real colliders by real physics;
// the health bar glides by the real tween facility, the warning blinks by the real scheduler,
// the wreck is cut by the real Shatterer and the level is lost through the real HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DamageFixture.h"
#include "platform/kit/ControlHub.h"
#include "platform/tween/Tween.h"

namespace player::test {
namespace {

class DamageCarTest : public DamageFixture {
protected:
    // Over `n` frames, how many frames the warning held each sprite (the first and last runs
    // are cut by the window).
    std::vector<int> spriteHolds(int n) {
        std::vector<int> holds{0};
        std::string shown = warning().sprite.name;
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (warning().sprite.name != shown) {
                shown = warning().sprite.name;
                holds.push_back(0);
            }
            ++holds.back();
        }
        return holds;
    }
};

TEST_F(DamageCarTest, EnablingGivesFullHealthAndFillsTheEmptyReferencesFromTheHud) {
    DamageCar& d = damage();
    EXPECT_EQ(d.CarHealth, 100);
    EXPECT_EQ(d.alertPopup.get(), &object("HUD/Alert"));
    EXPECT_EQ(d.playerHealthSlider.get(), &bar());
    EXPECT_EQ(d.changeImg.get(), &warning());
    // The lose panel's second child holds the continue buttons as its third and fourth.
    EXPECT_EQ(d.Okbtn_1.get(), &object("HUD/LosePanel/Buttons/Ok1"));
    EXPECT_EQ(d.Okbtn_2.get(), &object("HUD/LosePanel/Buttons/Ok2"));
}

// What the car runs into, and what that costs.
TEST_F(DamageCarTest, OnlyPolesAndUntaggedSceneryCostHealth) {
    struct Case {
        const char* obstacle;
        int health;
    };
    const Case cases[] = {
        {"Pole", 90},      // "Pole"
        {"Wall", 90},      // untagged scenery
        {"Road", 100},     // the ground the car drives on, tagged "Ground"
        {"Traffic", 100},  // a tagged vehicle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.obstacle);
        damage().CarHealth = 100;
        log::clearCaptured();
        ram(c.obstacle, [] { return false; });  // the whole second: one contact start
        EXPECT_EQ(damage().CarHealth, c.health);
        EXPECT_EQ(count("CarDamage" + std::to_string(c.health)), c.health < 100 ? 1 : 0);
    }
}

TEST_F(DamageCarTest, FromFortyFourBlowsRunThroughTheBandsToTheWreckAndTheLostLevel) {
    struct Hit {
        int health;
        const char* line;  // logged before "CarDamage..."; nullptr: none
        bool alert, smoke, carShown;
    };
    const Hit hits[] = {
        {30, nullptr, false, false, true},
        {20, "Health is 20: 20", true, true, true},
        {10, "Health is 20: 10", true, true, true},
        {0, "Health is 0: 0", false, true, false},
    };
    damage().CarHealth = 40;
    bar().setValue(40);
    for (const auto& h : hits) {
        SCOPED_TRACE(h.health);
        log::clearCaptured();
        const float barBefore = bar().value();
        ASSERT_TRUE(ramUntilHurt("Pole"));
        EXPECT_EQ(damage().CarHealth, h.health);
        const auto l = lines();
        ASSERT_FALSE(l.empty());
        if (h.line) {
            ASSERT_GE(l.size(), 2u);
            EXPECT_EQ(l[l.size() - 2], h.line);
        }
        EXPECT_EQ(l.back(), "CarDamage" + std::to_string(h.health));
        EXPECT_EQ(object("HUD/Alert").activeSelf(), h.alert);
        EXPECT_EQ(object("Car/Smoke").activeSelf(), h.smoke);
        EXPECT_EQ(car().activeSelf(), h.carShown);
        // The bar glides there over half a second.
        EXPECT_LT(bar().value(), barBefore);
        EXPECT_GT(bar().value(), static_cast<float>(h.health));
        frames(30);
        EXPECT_FLOAT_EQ(bar().value(), static_cast<float>(h.health));
    }
    // The wreck: the car's copy in pieces where it stood, the continue buttons switched, and
    // the level lost 3 s after the blow (about 0.55 s have gone by since).
    EXPECT_GT(shatterer().liveFragments(), 0);
    EXPECT_FALSE(object("HUD/LosePanel/Buttons/Ok1").activeSelf());
    EXPECT_TRUE(object("HUD/LosePanel/Buttons/Ok2").activeSelf());
    frames(130);
    EXPECT_FALSE(object("HUD/LosePanel").activeSelf());
    EXPECT_FALSE(logged("Game Defeated"));
    frames(25);
    EXPECT_TRUE(object("HUD/LosePanel").activeSelf());
    EXPECT_EQ(count("Game Defeated"), 1);
    // The pieces are gone within their lifetime of the blow.
    frames(static_cast<int>(shatterer().Lifetime * 60.0f));
    EXPECT_EQ(shatterer().liveFragments(), 0);

    // Hidden, it takes no more blows; shown again, it starts over with full health.
    EXPECT_EQ(count("CarDamage-10"), 0);
    log::clearCaptured();
    car().setActive(true);
    park();
    EXPECT_EQ(damage().CarHealth, 100);
    EXPECT_EQ(lines().front(), "CarHealth100");
    EXPECT_FLOAT_EQ(bar().value(), 100.0f);
}

TEST_F(DamageCarTest, BelowThirtyTheWarningBlinksOneChainPerBlowInTheBand) {
    // One blow at 30: from half a second on, the two sprites take turns every half second.
    damage().CarHealth = 40;
    ASSERT_TRUE(ramUntilHurt("Pole"));
    // ram() parks the car back: one frame since the blow.
    const std::string start = warning().sprite.name;
    struct Sample {
        int frame;  // frames since the blow
        const char* sprite;
    };
    const Sample samples[] = {{15, nullptr}, {45, "heart"}, {75, "circle"}, {105, "heart"}, {135, "circle"}};
    int frame = 1;
    for (const auto& s : samples) {
        frames(s.frame - frame);
        frame = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(warning().sprite.name, s.sprite ? s.sprite : start);
    }
    // A second blow in the band, some frames into a turn of the first chain, starts a chain out
    // of step with it: the sprite no longer holds half a second every time.
    damage().CarHealth = 40;
    frames(15);
    ASSERT_TRUE(ramUntilHurt("Pole"));
    EXPECT_EQ(damage().CarHealth, 30);
    const auto holds = spriteHolds(120);
    ASSERT_GE(holds.size(), 3u);
    EXPECT_LT(*std::min_element(holds.begin() + 1, holds.end() - 1), 25);
}

TEST_F(DamageCarTest, AHitWhileThePlayerDoesNotDriveChangesNothing) {
    for (const VehicleStatus status : {VehicleStatus::EmptyOff, VehicleStatus::EmptyOn, VehicleStatus::AI}) {
        SCOPED_TRACE(static_cast<int>(status));
        driver().vehicleStatus = status;
        frames(1);
        log::clearCaptured();
        ram("Pole", [] { return false; });
        EXPECT_EQ(damage().CarHealth, 100);
        EXPECT_TRUE(lines().empty()) << lines().front();
        EXPECT_EQ(Tween::count(bar()), 0u);
    }
    // Back at the wheel: the component is enabled again, with full health.
    driver().vehicleStatus = VehicleStatus::Player;
    frames(1);
    EXPECT_TRUE(damage().isActiveAndEnabled());
    EXPECT_TRUE(ramUntilHurt("Pole"));
    EXPECT_EQ(damage().CarHealth, 90);
}

TEST_F(DamageCarTest, ARepairBelowFullHealthRestoresItAndTheBarAtOnce) {
    struct Case {
        const char* name;
        int health;  // before the repair
        bool repaired;
    };
    const Case cases[] = {{"at full health: nothing, the pick-up stays", 100, false},
                          {"at 90, the bar still gliding down", 90, true},
                          {"at 20, alert and smoke up", 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.health < 100) {
            damage().CarHealth = c.health + 10;
            ASSERT_TRUE(ramUntilHurt("Pole"));
        }
        ASSERT_EQ(damage().CarHealth, c.health);
        const bool alert = object("HUD/Alert").activeSelf();
        park(object("Repair").transform().position());
        frames(2);
        EXPECT_EQ(object("Repair").activeSelf(), !c.repaired);
        EXPECT_EQ(damage().CarHealth, 100);
        if (c.repaired) {
            EXPECT_FLOAT_EQ(bar().value(), 100.0f);
            EXPECT_FALSE(object("HUD/Alert").activeSelf());
            EXPECT_FALSE(object("Car/Smoke").activeSelf());
            frames(30);  // the glide down is not pulling the bar back
            EXPECT_FLOAT_EQ(bar().value(), 100.0f);
        } else {
            EXPECT_EQ(object("HUD/Alert").activeSelf(), alert);
        }
    }
}

TEST_F(DamageCarTest, ARepairStopsTheBlinkingOnTheSpriteItRestedOn) {
    const std::string resting = warning().sprite.name;
    damage().CarHealth = 40;
    ASSERT_TRUE(ramUntilHurt("Pole"));
    // Two blows in the band: two chains out of step, both to stop.
    frames(75);
    damage().CarHealth = 40;
    ASSERT_TRUE(ramUntilHurt("Pole"));
    ASSERT_EQ(damage().CarHealth, 30);
    frames(45);
    park(object("Repair").transform().position());
    frames(2);
    ASSERT_EQ(damage().CarHealth, 100);
    park();
    // Two seconds on, the warning has not changed once.
    EXPECT_EQ(spriteHolds(120).size(), 1u);
    EXPECT_EQ(warning().sprite.name, resting);
}

// A blow is one impact: what closes on the obstacle fast enough, once while the contact lasts.
// The car is driven at the wall (`approach`, m/s), then pushed against it for 3 s by a
// throttle's force (`push`, m/s² of the car's mass; 0: it is left to rest against it).
TEST_F(DamageCarTest, ABlowIsAnImpactNotEveryContactEvent) {
    struct Case {
        const char* name;
        float approach, push;
        int blows;
    };
    const Case cases[] = {
        {"a hit at speed", 6.0f, 0.0f, 1},
        {"a hit at speed, then pushed against the wall for 3 s", 6.0f, 8.0f, 1},
        {"driven into it at walking pace and pushed for 3 s", 1.0f, 8.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Vec3 wall = object("Row/Wall").transform().position();
        park(Vec3(wall.x, 0.7f, kRow - 2.5f));
        auto* body = car().getComponent<Rigidbody>();
        body->setVelocity(Vec3(0.0f, 0.0f, c.approach));
        // Up to the wall (never more than 2 s).
        for (int i = 0; i < 120 && car().transform().position().z < kRow - 2.25f; ++i) frames(1);
        for (int i = 0; i < 180; ++i) {
            if (c.push > 0.0f) body->addForce(Vec3(0.0f, 0.0f, c.push * body->mass));
            frames(1);
        }
        EXPECT_EQ(damage().CarHealth, 100 - 10 * c.blows);
        int lines = 0;
        for (const auto& l : log::captured()) lines += l.text.rfind("CarDamage", 0) == 0;
        EXPECT_EQ(lines, c.blows);
    }
}

TEST_F(DamageCarTest, GettingOutHidesTheAlertOfTheScenesFirstDamageModel) {
    GameObject& hubObject = world->createObject("Kit");
    auto* hub = hubObject.addComponent<ControlHub>();
    frames(1);
    object("HUD/Alert").setActive(true);
    hub->GetOutVehicle();
    EXPECT_FALSE(object("HUD/Alert").activeSelf());
}

}  // namespace
}  // namespace player::test
