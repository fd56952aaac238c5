// The driven vehicle's mission zones and coins in the boarding lab with the mission board: only
// the vehicle the player drives reacts; it is offered a zone's mission once per stay, armed on
// acceptance and disarmed when the mission is closed, and a refused zone comes back after 5 s.
#include "tests/level/MissionFixture.h"

namespace mission_test {
namespace {

TEST_F(MissionTest, VehiclesNobodyDrivesPassThroughZonesAndCoinsWithoutEffect) {
    for (VehicleStatus status : {VehicleStatus::AI, VehicleStatus::EmptyOff, VehicleStatus::EmptyOn}) {
        SCOPED_TRACE(static_cast<int>(status));
        if (status != VehicleStatus::AI) fresh();
        GameObject& z = zone("Zone", ZoneSpec{.tag = "Mission2"});
        GameObject& c = coin("Coin");
        car().vehicleStatus = status;
        Rigidbody& body = *object("Car").getComponent<Rigidbody>();
        const float drag = body.drag;
        const Ref<GameObject> detected = ui().detectedVehicle;
        meet(z, carSpot());
        meet(c, carSpot());
        EXPECT_FLOAT_EQ(body.drag, drag);
        EXPECT_FALSE(shown("MissionPanel"));
        EXPECT_FALSE(car().intrigger);
        EXPECT_EQ(ui().targetAchieved, 0);
        EXPECT_TRUE(c.activeSelf());
        EXPECT_EQ(ui().detectedVehicle.get(), detected.get());
        EXPECT_EQ(ui().missionCollider.get(), nullptr);
    }
}

TEST_F(MissionTest, TheDrivenCarIsOfferedOncePerStayAndAgainAfterComingBack) {
    GameObject& z = zone("Zone", ZoneSpec{.tag = "Mission2"});
    GameObject& playerObject = player();
    seatInCar();
    meet(z, carSpot());
    frames(30);
    EXPECT_EQ(count("Mission2"), 1);
    EXPECT_EQ(count("other object name :Zone othe obje :Zone"), 1);
    EXPECT_FLOAT_EQ(object("Car").getComponent<Rigidbody>()->drag, 0.01f);
    EXPECT_EQ(ui().missionCollider.get(), &z);
    EXPECT_EQ(playerObject.tag, "Untagged");  // once, for the rest of the scene
    leave(z);
    EXPECT_FALSE(shown("MissionPanel"));
    EXPECT_TRUE(shown("HUD/GetOut"));
    EXPECT_EQ(missionText(), "");
    EXPECT_EQ(count("BtnFalseHere"), 1);
    meet(z, carSpot());
    EXPECT_EQ(count("Mission2"), 2);
    EXPECT_TRUE(shown("MissionPanel"));
    EXPECT_EQ(playerObject.tag, "Untagged");
}

TEST_F(MissionTest, AWeaponMissionsOfferNamesTheGunAndHandsTheCarsRackOver) {
    GameObject& z = zone("Zone", ZoneSpec{.tag = "Mission1", .weaponId = 0});
    seatInCar();
    driver().missionWeapon().reset();
    meet(z, carSpot());
    EXPECT_EQ(count("Mission1Gun: 0"), 1);
    EXPECT_EQ(driver().boardedWeapon(), object("Car").getComponent<WeaponRack>());
    ui().AcceptMission();
    EXPECT_EQ(count("Gun AcceptMIssion0"), 1);
    EXPECT_TRUE(launcher().activeSelf());
}

TEST_F(MissionTest, ACoinRunIntoByTheDrivenCarCountsOneTarget) {
    GameObject& c = coin("Coin");
    seatInCar();
    meet(c, carSpot());
    EXPECT_EQ(ui().targetAchieved, 1);
    EXPECT_FALSE(c.activeSelf());
    EXPECT_EQ(count("Coin Collected by: Car"), 1);
    EXPECT_EQ(object("Car").getComponent<AudioSource>()->clip(), car().coinSound);
    EXPECT_TRUE(object("CoinEffect").getComponent<ParticleEffect>()->isPlaying());
}

// The refused zone comes back after its 5 s even when the car met another zone meanwhile.
TEST_F(MissionTest, ARefusedZoneComesBackAfterFiveSecondsThoughAnotherZoneWasMetMeanwhile) {
    GameObject& refused = zone("Refused");
    GameObject& next = zone("Next");
    seatInCar();
    meet(refused, carSpot());
    ui().NO();
    leave(refused);
    meet(next, carSpot());
    EXPECT_EQ(ui().missionCollider.get(), &next);
    leave(next);
    play(5.0f);
    EXPECT_TRUE(refused.getComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(next.getComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(car().intrigger);
    meet(refused, carSpot());
    EXPECT_TRUE(shown("MissionPanel"));
}

}  // namespace
}  // namespace mission_test
