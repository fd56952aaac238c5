// The mission board in a running world: mission zones offered to the walking player and to the
// car the player drives, accepted, refused and closed with the board's operations as the scene
// controls call them; the mission timer passes and fails missions through the HUD's game-over
// sequence on the real scheduler.
#include "MissionFixture.h"

namespace mission_test {
namespace {

// Operations and zone fields are looked up by their registered text, which is how a scene control
// or a stored scene reaches them, so a rename in the code alone shows up here.
TEST_F(MissionTest, TheSceneControlsReachTheBoardsOperations) {
    const TypeInfo& board = typeInfoOf<UIManager>();
    for (const char* op : {"AcceptMission", "NO", "OK", "TypingEffect", "_no", "DoubleCoins"})
        EXPECT_TRUE(board.hasOperation(op)) << op;
    // The text is read back with no frame in between, so the statement has to be set in full by
    // the call itself.
    ui().TypingEffect("Reach the harbour");
    EXPECT_EQ(missionText(), "Reach the harbour");
    const TypeInfo* registered = TypeRegistry::instance().find("MissionManager");
    ASSERT_NE(registered, nullptr);  // scenes can place zones
    const TypeInfo& zone = *registered;
    std::vector<std::string> fields;
    for (const auto& f : zone.fields) fields.push_back(f.name);
    // Compares whole lists, order included: adding, renaming or moving a field of the zone type
    // fails here, and the odd spellings are part of what must match.
    EXPECT_EQ(fields, (std::vector<std::string>{"missionStatement", "relaventMission", "missions", "seconds", "targets",
                                                "speed", "direction", "isShootBtn", "weaponId", "vehicledetect"}));
}

// One row of the offer table: name, inCar, tag and weaponId set the scene up, the rest is what
// must follow. When offered is false the last three fields are not read, because the loop goes on
// to the next row before accepting.
struct OfferCase {
    const char* name;
    bool inCar;
    const char* tag;
    int weaponId;
    bool offered;      // the statement with the accept button (else the refusal text alone)
    bool launcherOut;  // accepting shows the car's launcher 0
    int spike;         // accepting shows this spike attachment (0: none)
    bool onFootGun;    // accepting arms the walking player's gun
};

TEST_F(MissionTest, ZonesOfferTheirMissionOnFootAndInTheCarAndAcceptingStartsIt) {
    const OfferCase cases[] = {
        {"on foot, a walking mission", false, "WalkableMission", 0, true, false, 0, false},
        {"on foot, a mission zone is a shooting mission", false, "Mission2", 0, true, false, 0, true},
        {"on foot, a spike mission needs a vehicle", false, "SpikeMission1", -1, false, false, 0, false},
        {"on foot, spike mission 3 too", false, "SpikeMission3", -1, false, false, 0, false},
        {"in the car, a weapon mission", true, "Mission1", 0, true, true, 0, false},
        {"in the car, a walking mission arms nothing", true, "WalkableMission", 0, true, false, 0, false},
        {"in the car, spike mission 2 shows spike 2", true, "SpikeMission2", 0, true, false, 2, false},
        {"in the car, spike mission 1 shows spike 1", true, "SpikeMission1", -1, true, false, 1, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (n) fresh();
        ZoneSpec spec;
        spec.tag = c.tag;
        spec.weaponId = c.weaponId;
        spec.seconds = 20.0f + static_cast<float>(n++);
        GameObject& z = zone("Zone", spec);
        if (c.inCar) seatInCar();
        meet(z, c.inCar ? carSpot() : playerSpot());
        EXPECT_TRUE(shown("MissionPanel"));
        EXPECT_EQ(shown("AcceptBtn"), c.offered);
        EXPECT_EQ(missionText(), c.offered ? spec.statement : kVehicleOnly);
        const char* place = c.offered ? "RejectPosition" : "RejectPos";
        EXPECT_EQ(object("RejectBtn").transform().position(), object(place).transform().position());
        if (c.inCar) {
            EXPECT_FALSE(shown("HUD/GetOut"));
        }
        if (!c.offered) continue;
        EXPECT_EQ(ui().missionObject.get(), &z);
        EXPECT_EQ(ui().totalTargets, spec.targets);

        ui().AcceptMission();
        frames(1);
        EXPECT_TRUE(ui().missionAssigned);
        EXPECT_FLOAT_EQ(ui().timer->maxValue(), spec.seconds);
        EXPECT_TRUE(shown("Timer"));
        EXPECT_FALSE(shown("Pickups"));
        EXPECT_FALSE(shown("MissionPanel"));  // the accept control closes the offer
        EXPECT_TRUE(shown("ZoneContent"));
        EXPECT_EQ(player().child(0)->getComponent<ArrowHandler>()->target.get(), &object("ZoneContent/T0").transform());
        EXPECT_EQ(launcher().activeSelf(), c.launcherOut);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(shown("Car/Spike" + std::to_string(i)), c.spike == i) << i;
        EXPECT_EQ(shown("PlayerGun"), c.onFootGun);
        EXPECT_EQ(shown("PlayerShoot"), c.onFootGun);
        EXPECT_EQ(shown("Jump"), !c.inCar);  // on foot, with the gun out too
        EXPECT_EQ(shown("ShootBtn"), c.launcherOut);
        EXPECT_EQ(ui().missionVehicle(), c.inCar ? &object("Car") : nullptr);
        // Staying in the zone offers nothing more while the mission runs.
        frames(5);
        EXPECT_FALSE(shown("MissionPanel"));
    }
}

TEST_F(MissionTest, ARefusedZoneIsDeafForFiveSecondsOfGameTimeThenOffersAgain) {
    for (bool inCar : {false, true}) {
        SCOPED_TRACE(inCar ? "in the car" : "on foot");
        if (inCar) fresh();
        GameObject& z = zone("Zone");
        if (inCar) seatInCar();
        meet(z, inCar ? carSpot() : playerSpot());
        ASSERT_TRUE(shown("MissionPanel"));
        ui().NO();
        frames(2);
        EXPECT_FALSE(shown("MissionPanel"));
        EXPECT_EQ(shown("HUD/GetOut"), inCar);  // back with the offer gone; never on foot
        EXPECT_FALSE(z.getComponent<CapsuleCollider>()->enabled());
        EXPECT_EQ(count("mission rejected"), inCar ? 1 : 0);
        // A pause holds the deaf time: only game time counts.
        Time::setTimeScale(0.0f);
        frames(600);
        Time::setTimeScale(1.0f);
        play(4.8f);
        EXPECT_FALSE(shown("MissionPanel"));
        EXPECT_FALSE(z.getComponent<CapsuleCollider>()->enabled());
        play(0.4f);
        EXPECT_TRUE(z.getComponent<CapsuleCollider>()->enabled());
        EXPECT_TRUE(shown("MissionPanel"));
        EXPECT_EQ(missionText(), "Collect the coins");
    }
}

TEST_F(MissionTest, ReachingTheTargetsPassesAndTheWinPaysOnceUntilOK) {
    GameObject& z = zone("Zone", ZoneSpec{.targets = 2});
    GameObject& second = coin("Second");
    second.setActive(false);
    GameObject& first = coin("First", &second);
    meet(z, playerSpot());
    ui().AcceptMission();
    leave(z);
    const int before = ui().scores;
    const int stored = GameConstants::storedInt("Scores");

    meet(first, playerSpot());
    EXPECT_EQ(ui().targetAchieved, 1);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    EXPECT_EQ(player().child(0)->getComponent<ArrowHandler>()->target.get(), &second.transform());
    EXPECT_TRUE(object("CoinEffect").getComponent<ParticleEffect>()->isPlaying());
    EXPECT_TRUE(ui().missionAssigned);
    EXPECT_EQ(ui().targetAchievedText->text(), "1 / 2");
    meet(second, playerSpot(), 1);
    frames(1);
    EXPECT_EQ(count("Mission Passed"), 1);
    EXPECT_FALSE(ui().missionAssigned);
    play(2.9f);
    EXPECT_FALSE(shown("Win"));
    EXPECT_EQ(ui().scores, before);
    play(0.2f);
    EXPECT_TRUE(shown("Win"));
    EXPECT_EQ(ui().scores, before + 3000);
    EXPECT_EQ(GameConstants::storedInt("Scores"), stored + 3000);
    // A second win before OK pays nothing more.
    ui().startRoutine("GameOverUI", ui().GameOverUI(true, 3.0f));
    play(3.2f);
    EXPECT_EQ(ui().scores, before + 3000);

    ui().OK();
    frames(1);
    EXPECT_FALSE(shown("Win"));
    EXPECT_EQ(ui().targetAchieved, 0);
    EXPECT_TRUE(shown("Pickups"));
    // Re-armed: the next passed mission pays again; a mission of no targets passes at once.
    GameObject& none = zone("None", ZoneSpec{.targets = 0});
    meet(none, playerSpot());
    ui().AcceptMission();
    log::clearCaptured();
    frames(1);
    EXPECT_EQ(count("Mission Passed"), 1);
    play(3.2f);
    EXPECT_EQ(ui().scores, before + 6000);
    EXPECT_EQ(GameConstants::storedInt("Scores"), stored + 6000);
}

TEST_F(MissionTest, TimeUpFailsShowsTheLosePanelAfterASecondPaysNothingAndKeepsTheCountUntilOK) {
    GameObject& z = zone("Zone", ZoneSpec{.seconds = 2.0f, .targets = 3});
    GameObject& c = coin("Coin");
    meet(z, playerSpot());
    ui().AcceptMission();
    leave(z);
    meet(c, playerSpot());
    ASSERT_EQ(ui().targetAchieved, 1);
    const int before = ui().scores;
    // Plays up to 0.1 s before the end using the time actually left, because leaving the zone and
    // meeting the coin have already used part of the two seconds.
    play(ui().time - 0.1f);
    EXPECT_TRUE(ui().missionAssigned);
    play(0.2f);
    EXPECT_EQ(count("Watch video or mission failed"), 1);
    EXPECT_EQ(count("Mission Failed"), 1);
    EXPECT_FALSE(ui().missionAssigned);
    // The losing panel is still hidden after 0.9 s and up 0.2 s later, well before the three
    // seconds a win takes.
    play(0.9f);
    EXPECT_FALSE(shown("Lose"));
    play(0.2f);
    EXPECT_TRUE(shown("Lose"));
    EXPECT_FALSE(shown("Win"));
    EXPECT_EQ(ui().scores, before);
    // The loss leaves the count at 1 for the player to see; it is OK that clears it.
    EXPECT_EQ(ui().targetAchieved, 1);
    ui().OK();
    EXPECT_EQ(ui().targetAchieved, 0);
    EXPECT_FALSE(shown("Lose"));
    EXPECT_FALSE(shown("Timer"));
}

TEST_F(MissionTest, AZoneOfNoSecondsHasNoTimeLimit) {
    GameObject& z = zone("Zone", ZoneSpec{.seconds = 0.0f, .targets = 1});
    meet(z, playerSpot());
    ui().AcceptMission();
    ui().targetAchievedText->setText("untouched");
    play(20.0f);
    EXPECT_TRUE(ui().missionAssigned);
    // The count goes on all the same.
    EXPECT_EQ(ui().targetAchievedText->text(), "0 / 1");
    EXPECT_EQ(count("Mission Failed"), 0);
    ui().targetAchieved = 1;
    frames(1);
    EXPECT_EQ(count("Mission Passed"), 1);
}

TEST_F(MissionTest, ThePassWinsOverTheTimeRunningOutInTheSameFrame) {
    GameObject& z = zone("Zone", ZoneSpec{.seconds = 1.0f, .targets = 1});
    meet(z, playerSpot());
    ui().AcceptMission();
    // Leaves half a frame on the clock and fills the count, so the next frame finds both the time
    // used up and the targets reached. The pass has to be judged first.
    ui().time = kFrame / 2.0f;
    ui().targetAchieved = 1;
    frames(1);
    EXPECT_EQ(count("Mission Passed"), 1);
    EXPECT_EQ(count("Mission Failed"), 0);
    // Long enough for either panel, as a loss shows after about one second and a win after three;
    // a loss started by mistake would be seen.
    play(3.2f);
    EXPECT_TRUE(shown("Win"));
    EXPECT_FALSE(shown("Lose"));
}

// The time limit is the offering zone's, not the zone that woke last's.
TEST_F(MissionTest, TheAcceptedMissionTakesTheTimeOfTheZoneThatOfferedIt) {
    GameObject& offering = zone("Offering", ZoneSpec{.seconds = 40.0f});
    zone("Later", ZoneSpec{.seconds = 7.0f});
    // Confirms the premise: the shared instance now points at the later zone, so a board that took
    // its time from there would get 7 s instead of 40.
    ASSERT_EQ(MissionManager::instnce.get(), object("Later").getComponent<MissionManager>());
    meet(offering, playerSpot());
    ui().AcceptMission();
    EXPECT_FLOAT_EQ(ui().time, 40.0f);
    EXPECT_FLOAT_EQ(ui().timer->maxValue(), 40.0f);
}

// Traffic and whatever else crosses a zone leave the offer and the running mission alone.
TEST_F(MissionTest, ATrafficVehicleThroughAZoneChangesNothingOfThePlayersMission) {
    GameObject& z = zone("Zone", ZoneSpec{.tag = "Mission1", .weaponId = 0, .isShootBtn = true});
    GameObject& other = zone("Other", ZoneSpec{.tag = "Mission3", .weaponId = 3});
    GameObject& bike = object("Bike");
    ai("Bike").vehicleStatus = VehicleStatus::AI;
    const Vec3 bikeHome = bike.transform().position();
    seatInCar();
    meet(z, carSpot());
    ASSERT_TRUE(shown("MissionPanel"));
    auto unchanged = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ui().detectedVehicle.get(), &object("Car"));
        EXPECT_EQ(ui().relaventMission.get(), &object("ZoneContent"));
        EXPECT_EQ(ui().gun, 0);
        EXPECT_TRUE(ui().isFire);
        EXPECT_EQ(ui().missionObject.get(), &z);
        EXPECT_EQ(ui().totalTargets, 2);
    };
    // Offered: the traffic bike drives into the same zone beside the car, then into another.
    bike.transform().setPosition(carSpot() + Vec3(-2.2f, -0.1f, 0.0f));
    frames(12);
    unchanged("the bike in the offering zone");
    EXPECT_EQ(missionText(), "Collect the coins");
    EXPECT_TRUE(shown("MissionPanel"));
    bike.transform().setPosition(bikeHome);
    meet(other, bikeHome);
    unchanged("the bike in another zone");
    EXPECT_EQ(ai("Bike").intrigger, false);
    ui().AcceptMission();
    frames(1);
    EXPECT_TRUE(launcher().activeSelf());
    EXPECT_FALSE(object("Bike/Launcher").activeSelf());
    EXPECT_TRUE(shown("ShootBtn"));
    EXPECT_EQ(ui().missionVehicle(), &object("Car"));
    // Running: a loose crate, then the car itself, through the other zone.
    GameObject& crate = world->createObject("Crate");
    crate.addComponent<Rigidbody>();
    crate.addComponent<CapsuleCollider>();
    crate.transform().setPosition(bikeHome + Vec3(0.0f, 4.0f, 0.0f));
    frames(12);
    unchanged("a crate in the other zone");
    meet(other, carSpot());
    unchanged("the car in the other zone while its mission runs");
    EXPECT_TRUE(ui().missionAssigned);
    EXPECT_FALSE(shown("MissionPanel"));
}

// The ways a mission can end, each name giving its steps in order; all of them finish with OK,
// after which the same clean state is expected.
enum class Ending { PassThenOK, FailThenOK, CarDestroyedThenOK, LeftTheCarThenPassThenOK, LeftTheCarThenFailThenOK };

// However a mission ends, OK leaves no weapon, spike, timer or panel behind.
TEST_F(MissionTest, EveryWayAMissionEndsLeavesNothingBehindAfterOK) {
    struct Case {
        const char* name;
        Ending ending;
        const char* tag;
    };
    const Case cases[] = {
        {"passed, weapon mission", Ending::PassThenOK, "Mission1"},
        {"failed, spike mission", Ending::FailThenOK, "SpikeMission2"},
        {"the car destroyed", Ending::CarDestroyedThenOK, "Mission1"},
        {"left the car, then passed", Ending::LeftTheCarThenPassThenOK, "Mission1"},
        {"left the car, then failed", Ending::LeftTheCarThenFailThenOK, "SpikeMission3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) fresh();
        GameObject& z = zone("Zone", ZoneSpec{.tag = c.tag, .seconds = 8.0f, .weaponId = 0, .isShootBtn = true});
        seatInCar();
        meet(z, carSpot());
        ui().AcceptMission();
        leave(z);
        const bool spikes = std::string(c.tag).starts_with("Spike");
        ASSERT_EQ(launcher().activeSelf(), !spikes);
        const bool left = c.ending == Ending::LeftTheCarThenPassThenOK || c.ending == Ending::LeftTheCarThenFailThenOK;
        if (left) leaveCar();
        const bool pass = c.ending == Ending::PassThenOK || c.ending == Ending::LeftTheCarThenPassThenOK;
        if (pass) ui().targetAchieved = 2;
        if (c.ending == Ending::CarDestroyedThenOK) {
            // As the damage model does when the car is wrecked.
            ui().VehicleWrecked(3.0f);
            play(3.2f);
            EXPECT_TRUE(shown("Lose"));
            EXPECT_FALSE(ui().missionAssigned);  // the timer stops with the loss
        } else {
            play(pass ? 3.2f : 9.2f);
            EXPECT_TRUE(shown(pass ? "Win" : "Lose"));
        }
        ui().OK();
        frames(2);
        EXPECT_FALSE(launcher().activeSelf());
        for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shown("Car/Spike" + std::to_string(i))) << i;
        EXPECT_EQ(car().spike, 0);
        EXPECT_FALSE(ui().missionAssigned);
        EXPECT_FALSE(shown("Timer"));
        EXPECT_FALSE(shown("ShootBtn"));
        EXPECT_FALSE(shown("Win"));
        EXPECT_FALSE(shown("Lose"));
        EXPECT_FALSE(shown("MissionPanel"));
        EXPECT_FALSE(shown("Task"));
        EXPECT_FALSE(ui().targetAchievedText->enabled());
        EXPECT_TRUE(shown("Pickups"));
        EXPECT_FALSE(ui().won());
        EXPECT_FALSE(ui().coinsPaid());
        EXPECT_EQ(ui().missionVehicle(), nullptr);
        EXPECT_EQ(count("Mission Passed Drive Vehicle"), 1);
        EXPECT_EQ(driver().boardedWeapon(), nullptr);
        // Back in free roam: nothing of the mission comes back later.
        play(4.0f);
        EXPECT_FALSE(shown("Win"));
        EXPECT_FALSE(shown("Lose"));
        EXPECT_FLOAT_EQ(world->listenerVolume(), 1.0f) << "the sound is back";
    }
}

// A wreck ends in its result whatever came before it: with no mission, titled as a wreck; in a
// running mission, the mission failed; after a pass (in the pass's wait, or behind the win
// panel) the pass is paid once, the win panel goes and the wreck's result comes 3 s later.
TEST_F(MissionTest, AWreckAlwaysEndsInItsOwnResult) {
    struct Case {
        const char* name;
        int targets;           // of the accepted mission; -1: no mission
        float wreckAfterPass;  // seconds after the pass; -1: while it runs (or with none)
        bool wreckTitle;
    };
    const Case cases[] = {
        {"no mission running", -1, -1.0f, true},
        {"a mission running", 2, -1.0f, false},
        {"in the pass's wait", 0, 1.0f, true},
        {"behind the win panel", 0, 3.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) fresh();
        const int before = ui().scores;
        if (c.targets >= 0) {
            GameObject& z = zone("Zone", ZoneSpec{.seconds = 30.0f, .targets = c.targets});
            meet(z, playerSpot());
            ui().AcceptMission();
            frames(1);
        }
        const bool passed = c.wreckAfterPass >= 0.0f;
        if (passed) {
            ASSERT_EQ(count("Mission Passed"), 1);
            play(c.wreckAfterPass);
        }
        ui().VehicleWrecked(3.0f);
        frames(1);
        EXPECT_FALSE(shown("Win"));
        EXPECT_EQ(ui().scores, before + (passed ? 3000 : 0));
        play(2.8f);
        EXPECT_FALSE(shown("Lose"));
        play(0.4f);
        EXPECT_TRUE(shown("Lose"));
        EXPECT_FALSE(shown("Win"));
        EXPECT_EQ(shown("WreckTitle"), c.wreckTitle);
        EXPECT_EQ(shown("LoseTitle"), !c.wreckTitle);
        EXPECT_EQ(count("Game Defeated"), 1);
        EXPECT_EQ(count("Already won: the loss changes nothing"), 0);
        EXPECT_EQ(ui().scores, before + (passed ? 3000 : 0));
        EXPECT_FALSE(ui().missionAssigned);
        // Nothing more comes later: no win panel behind the wreck's result, no second pay.
        play(4.0f);
        EXPECT_FALSE(shown("Win"));
        EXPECT_EQ(ui().scores, before + (passed ? 3000 : 0));
    }
}

// OK in the wait of a pass stops that game-over sequence: nothing paid, no win panel.
TEST_F(MissionTest, OKDuringThePassesWaitStopsItsGameOverSequence) {
    // With no targets the mission passes in the first frame after it is accepted, which starts the
    // wait at a known moment.
    GameObject& z = zone("Zone", ZoneSpec{.targets = 0});
    meet(z, playerSpot());
    const int before = ui().scores;
    ui().AcceptMission();
    frames(1);
    ASSERT_EQ(count("Mission Passed"), 1);
    play(1.0f);
    ui().OK();
    // One second before OK and three after it go past the moment the win would have been shown and
    // paid.
    play(3.0f);
    EXPECT_FALSE(shown("Win"));
    EXPECT_EQ(ui().scores, before);
}

}  // namespace
}  // namespace mission_test
