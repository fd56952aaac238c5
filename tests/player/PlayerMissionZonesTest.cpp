// The walking player's coins and mission zones in the boarding lab with the mission board: what
// the board shows while the player stands in each kind of zone, what leaving takes down, coins
// as mission targets, and the refused zone's deaf time.
#include "tests/level/MissionFixture.h"

namespace mission_test {
namespace {

TEST_F(MissionTest, ACoinOnFootCountsOneTargetAndLeadsTheArrowOnWhenItHasANextTarget) {
    for (bool chained : {true, false}) {
        SCOPED_TRACE(chained ? "with a next target" : "the last of a chain");
        if (!chained) fresh();
        GameObject& next = board("Next");
        GameObject& c = coin("Coin", chained ? &next : nullptr);
        ArrowHandler& arrow = *player().child(0)->getComponent<ArrowHandler>();
        Transform* before = arrow.target.get();
        meet(c, playerSpot());
        EXPECT_EQ(ui().targetAchieved, 1);
        EXPECT_FALSE(c.activeSelf());
        EXPECT_EQ(next.activeSelf(), chained);
        EXPECT_EQ(arrow.target.get(), chained ? &next.transform() : before);
        EXPECT_TRUE(object("CoinEffect").getComponent<ParticleEffect>()->isPlaying());
        // The chime sounds where the player is, on a source of its own (the player's own
        // source plays the driving music).
        GameObject* chime = world->find("Sound coin");
        ASSERT_NE(chime, nullptr);
        EXPECT_TRUE(chime->getComponent<AudioSource>()->isPlaying());
        EXPECT_LT(glm::length(chime->transform().position() - player().transform().position()), 0.5f);
        EXPECT_EQ(ui().scores, 0);  // a mission target, not money
    }
}

TEST_F(MissionTest, StandingInAMissionZoneRewritesTheBoardEveryStep) {
    GameObject& z = zone("Zone", ZoneSpec{.tag = "Mission2", .weaponId = 2});
    meet(z, playerSpot());
    EXPECT_TRUE(ui().isPlayerFire);
    EXPECT_TRUE(driver().intrigger);
    EXPECT_TRUE(player().getComponent<WalkingCharacter>()->corrotine);
    EXPECT_EQ(missionText(), "Collect the coins");
    EXPECT_EQ(&object("Zone").transform(), ui().resetPosition.get());
    object("MissionPanel").setActive(false);
    frames(2);
    EXPECT_TRUE(shown("MissionPanel"));
    EXPECT_GE(count("Mission2"), 2);
    fresh();
    GameObject& first = zone("Zone", ZoneSpec{.tag = "Mission1", .weaponId = 2});
    meet(first, playerSpot());
    EXPECT_GE(count("Mission1Gun: 2"), 1);
}

TEST_F(MissionTest, LeavingAZoneTakesTheOfferDown) {
    struct Case {
        const char* tag;
        bool offerStillShowing;  // intrigger when leaving
        bool panelHidden;
        bool textCleared;  // the walking character's cleanup
    };
    const Case cases[] = {
        {"WalkableMission", true, true, true},   {"Mission1", true, true, true},
        {"SpikeMission1", true, true, true},     {"SpikeMission2", true, true, true},
        {"SpikeMission3", true, true, false},    {"SpikeMission3", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.offerStillShowing ? "" : ", offer already answered"));
        if (&c != &cases[0]) fresh();
        GameObject& z = zone("Zone", ZoneSpec{.tag = c.tag});
        meet(z, playerSpot());
        ASSERT_TRUE(shown("MissionPanel"));
        const std::string text = missionText();
        if (!c.offerStillShowing) {
            // Answered on the board (it clears the offer flag): the panel is back by other means.
            ui().AcceptMission();
            object("MissionPanel").setActive(true);
        }
        leave(z);
        EXPECT_EQ(shown("MissionPanel"), !c.panelHidden);
        EXPECT_FALSE(driver().intrigger);
        EXPECT_EQ(missionText(), c.textCleared ? "" : text);
        EXPECT_FALSE(player().getComponent<WalkingCharacter>()->corrotine);
    }
}

TEST_F(MissionTest, ARefusedZoneShowsNothingWhenMetAgainWithinItsDeafTime) {
    GameObject& z = zone("Zone");
    meet(z, playerSpot());
    ui().NO();
    leave(z);
    meet(z, playerSpot());
    EXPECT_FALSE(shown("MissionPanel"));
    play(2.0f);
    EXPECT_FALSE(shown("MissionPanel"));
    play(3.0f);
    EXPECT_TRUE(shown("MissionPanel"));
}

// Passed while still standing in its zone: the zone offers nothing until OK, and OK puts the
// walking player's gun away.
TEST_F(MissionTest, AShootingMissionOnFootPassedInItsZoneLeavesNoGunAfterOK) {
    GameObject& z = zone("Zone", ZoneSpec{.tag = "Mission3", .targets = 0});
    meet(z, playerSpot());
    ui().AcceptMission();
    ASSERT_TRUE(shown("PlayerGun"));
    play(3.2f);
    EXPECT_TRUE(shown("Win"));
    EXPECT_FALSE(shown("MissionPanel"));
    EXPECT_FALSE(ui().isPlayerFire);
    ui().OK();
    EXPECT_FALSE(shown("PlayerGun"));
    EXPECT_FALSE(shown("Win"));
    frames(1);  // the controls follow the gun
    EXPECT_FALSE(shown("PlayerShoot"));
    EXPECT_TRUE(shown("Jump"));
    // Closed: the zone the player still stands in offers its mission again.
    frames(2);
    EXPECT_TRUE(shown("MissionPanel"));
}

}  // namespace
}  // namespace mission_test

namespace mission_test {
namespace {

// The boarding hint never lies under a mission offer, and goes for good once the player gets in.
TEST_F(MissionTest, TheBoardingHintStepsAsideForAnOfferAndGoesOnceThePlayerGetsIn) {
    GameObject& hint = object("HUD/VehicleHint");
    GameObject& z = zone("Zone");
    standAt(boarding_test::kInCarZone);
    frames(3);
    ASSERT_TRUE(hint.activeSelf());
    meet(z, playerSpot());
    EXPECT_TRUE(shown("MissionPanel"));
    EXPECT_FALSE(hint.activeSelf());
    leave(z);
    EXPECT_FALSE(shown("MissionPanel"));
    EXPECT_TRUE(hint.activeSelf());  // the offer gone, the hint (not yet closed) is back
    holdF(true);
    ASSERT_TRUE(frameUntil([&] { return driver().boardingCar(); }, 5));
    holdF(false);
    frames(1);
    EXPECT_FALSE(hint.activeSelf());
    leaveCar();
    meet(z, playerSpot());
    leave(z);
    EXPECT_FALSE(hint.activeSelf());
}

}  // namespace
}  // namespace mission_test
