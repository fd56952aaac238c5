// Getting into and out of the lab's car and motorbike in a running world: the phase thresholds
// and completions frame by frame, the requests in both control modes, the hint, the camera's
// sound, a root with both rigs, and two handle zones at once.
#include <cmath>
#include <optional>

#include "BoardingFixture.h"
#include "level/UIManager.h"
#include "platform/kit/BikeRig.h"
#include "platform/kit/CarRig.h"
#include "platform/kit/ChaseCamera.h"
#include "platform/kit/WalkCamera.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/CapsuleCollider.h"

namespace boarding_test {
namespace {

constexpr float kWalkStep = 3.0f * kFrame;      // metres a frame towards a handle or seat point
constexpr float kWalkTurn = 250.0f * kFrame;    // degrees a frame while walking there
constexpr float kSeatTurn = 500.0f * kFrame;    // degrees a frame turning to the seat
constexpr float kOpenSwing = 300.0f * kFrame;   // the door opening from inside
constexpr float kSwing = 250.0f * kFrame;       // every other door move
constexpr float kTilt = 30.0f;                  // how far a case turns the player off the seat's heading first

// What one frame at a given progress does. Distances in metres, angles in degrees.
struct PhaseCase {
    const char* name;
    float progress;
    bool holdF;
    int after;           // the phase after the frame
    float doorTurn;      // how far the door turns
    float playerMove;    // how far the player moves
    float playerTurn;    // how far the player turns
    std::optional<bool> weaponAfter;  // whether the vehicle's weapon rack is still taken
    std::optional<bool> driveFlag;    // "DriveCar" / "DriveBike" after the frame
};

// Runs one case from the start of its phase: the player is turned off the seat's heading first,
// so a turn shows; then one frame at the case's progress.
template <class Reach>
void runCase(BoardingTest& t, DriveVehicle& driver, Animator& animator, Transform& door, const PhaseCase& c,
             int phaseNow, const char* flag, Reach&& phaseOf) {
    SCOPED_TRACE(c.name);
    Transform& me = driver.transform();
    me.localRotation = fromEuler(Vec3(0.0f, kTilt, 0.0f)) * me.localRotation;
    const Vec3 position = me.position();
    const Quat rotation = me.rotation();
    const Quat doorRotation = door.localRotation;
    animator.setNormalizedTime(c.progress);
    (void)phaseNow;
    t.holdF(c.holdF);
    t.frames(1);
    t.holdF(false);
    EXPECT_EQ(phaseOf(), c.after);
    EXPECT_NEAR(angleBetween(doorRotation, door.localRotation), c.doorTurn, 0.05f);
    EXPECT_NEAR(glm::distance(position, me.position()), c.playerMove, 1e-3f);
    if (c.after != 0) {
        EXPECT_NEAR(angleBetween(rotation, me.rotation()), c.playerTurn, 0.05f);
    }
    if (c.weaponAfter) {
        EXPECT_EQ(driver.boardedWeapon() != nullptr, *c.weaponAfter);
    }
    if (c.driveFlag) {
        EXPECT_EQ(animator.getBool(flag).value_or(false), *c.driveFlag);
    }
}

TEST_F(BoardingTest, CarPhasesMoveOnlyPastTheirStrictThresholdsAndCompleteWhereTheyShould) {
    using S = PlayerCarStatus;
    const int Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6;
    const std::pair<S, PhaseCase> cases[] = {
        {S::OpenDoor, {"open: exactly 0.6 leaves the door", 0.6f, false, OpenDoor, 0, 0, 0, true, true}},
        {S::OpenDoor, {"open: past 0.6 the door swings", 0.61f, false, OpenDoor, kOpenSwing, 0, 0, true, true}},
        {S::OpenDoor, {"open: not complete short of 1", 0.999f, false, OpenDoor, kOpenSwing, 0, 0, true, true}},
        {S::OpenDoor, {"open: complete at 1, no swing", 1.0f, false, inCar, 0, 0, 0, true, true}},
        {S::inCar, {"climb: up to 0.3 only turns to the seat", 0.3f, false, inCar, 0, 0, kSeatTurn, true, true}},
        {S::inCar, {"climb: past 0.3 walks to the seat", 0.31f, false, inCar, 0, kWalkStep, kWalkTurn, true, true}},
        {S::inCar, {"climb: complete at 1", 1.0f, false, RollDoor, 0, 0, 0, true, true}},
        {S::RollDoor, {"pull: exactly 0.5 leaves the door", 0.5f, false, RollDoor, 0, 0, 0, true, true}},
        {S::RollDoor, {"pull: past 0.5 the door closes", 0.51f, false, RollDoor, kSwing, 0, 0, true, true}},
        {S::RollDoor, {"pull: complete at 1", 1.0f, false, Sit, 0, 0, 0, true, true}},
        {S::Sit, {"seat: F before the clip has played", 0.99f, true, Sit, 0, 0, 0, true, true}},
        {S::Sit, {"seat: clip played, no F", 1.5f, false, Sit, 0, 0, 0, true, true}},
        {S::Sit, {"seat: clip played and F", 1.0f, true, OutCar, 0, 0, 0, true, true}},
        {S::OutCar, {"out: exactly 0.1 does nothing", 0.1f, false, OutCar, 0, 0, 0, true, true}},
        {S::OutCar, {"out: past 0.1 the weapon goes, the door opens", 0.11f, false, OutCar, kSwing, 0, 0, false, true}},
        {S::OutCar, {"out: at 0.3 still the door", 0.3f, false, OutCar, kSwing, 0, 0, false, true}},
        {S::OutCar, {"out: past 0.3 walks to the handle, weapon kept", 0.31f, false, OutCar, 0, kWalkStep, kWalkTurn, true, true}},
        {S::OutCar, {"out: complete at 1", 1.0f, false, CloseDoor, 0, 0, 0, true, true}},
        {S::CloseDoor, {"close: exactly 0.2 does nothing", 0.2f, false, CloseDoor, 0, 0, 0, std::nullopt, true}},
        {S::CloseDoor, {"close: past 0.2 the door shuts", 0.21f, false, CloseDoor, kSwing, 0, 0, std::nullopt, false}},
        {S::CloseDoor, {"close: exactly 0.5 is not complete", 0.5f, false, CloseDoor, kSwing, 0, 0, std::nullopt, false}},
        {S::CloseDoor, {"close: complete past 0.5", 0.51f, false, Idle, 0, 0, 0, std::nullopt, true}},
    };
    for (const auto& [phase, c] : cases) {
        SetUp();
        carUntil(phase);
        ASSERT_EQ(driver().carStatus(), phase) << c.name;
        runCase(*this, driver(), animator(), door(), c, static_cast<int>(phase), "DriveCar",
                [&] { return static_cast<int>(driver().carStatus()); });
        TearDown();
    }
}

TEST_F(BoardingTest, BikePhasesMoveOnlyPastTheirStrictThresholdsAndCompleteWhereTheyShould) {
    using S = PlayerBikeStatus;
    const int Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3;
    const std::pair<S, PhaseCase> cases[] = {
        {S::GettingOn, {"on: exactly 0.4 stays at the handle", 0.4f, false, GettingOn, 0, 0, 0, true, true}},
        {S::GettingOn, {"on: past 0.4 walks to the seat", 0.41f, false, GettingOn, 0, kWalkStep, kWalkTurn, true, true}},
        {S::GettingOn, {"on: complete at 1", 1.0f, false, Sit, 0, 0, 0, true, true}},
        {S::Sit, {"seat: F before the clip has played", 0.99f, true, Sit, 0, 0, 0, true, true}},
        {S::Sit, {"seat: clip played and F", 1.0f, true, GettingOff, 0, 0, 0, true, true}},
        {S::GettingOff, {"off: exactly 0.4 does nothing", 0.4f, false, GettingOff, 0, 0, 0, true, true}},
        {S::GettingOff, {"off: past 0.4 walks off, weapon gone", 0.41f, false, GettingOff, 0, kWalkStep, kWalkTurn, false, false}},
        {S::GettingOff, {"off: exactly 0.8 is not complete", 0.8f, false, GettingOff, 0, kWalkStep, kWalkTurn, false, false}},
        {S::GettingOff, {"off: complete past 0.8", 0.81f, false, Idle, 0, 0, 0, true, true}},
    };
    for (const auto& [phase, c] : cases) {
        SetUp();
        bikeUntil(phase);
        ASSERT_EQ(driver().bikeStatus(), phase) << c.name;
        runCase(*this, driver(), animator(), door(), c, static_cast<int>(phase), "DriveBike",
                [&] { return static_cast<int>(driver().bikeStatus()); });
        TearDown();
    }
}

TEST_F(BoardingTest, HoldingFThroughBoardingLeavesAsSoonAsTheSeatedClipHasPlayed) {
    standAt(kInCarZone);
    holdF(true);
    ASSERT_TRUE(frameUntil([&] { return driver().carStatus() == PlayerCarStatus::Sit; }));
    int seated = 0;
    float progressAtExit = 0.0f;
    while (driver().carStatus() == PlayerCarStatus::Sit && seated < 600) {
        progressAtExit = animator().normalizedTime();
        frames(1);
        ++seated;
    }
    EXPECT_EQ(driver().carStatus(), PlayerCarStatus::OutCar);
    EXPECT_GE(progressAtExit, 1.0f);
    // The seat's clip is one second long: about 60 frames in the seat, not one more than needed.
    EXPECT_GE(seated, 59);
    EXPECT_LE(seated, 62);
    EXPECT_EQ(ai("Car").vehicleStatus, VehicleStatus::EmptyOn);
}

TEST_F(BoardingTest, ACarRideSeatsThePlayerHandsTheCamerasOverAndGivesTheWalkerBack) {
    auto* walk = object("Camera").getComponent<WalkCamera>();
    auto* chase = object("Camera").getComponent<ChaseCamera>();
    standAt(kInCarZone);
    holdF(true);
    frames(3);
    EXPECT_EQ(player().transform().parent(), &object("Car/Seat").transform());
    EXPECT_EQ(UIManager::instance->vehicle.get(), &object("Car"));
    EXPECT_TRUE(object("Car").getComponent<CarRig>()->playerAboard());
    ASSERT_TRUE(frameUntil([&] { return driver().carStatus() == PlayerCarStatus::Sit; }));
    holdF(false);
    frames(2);
    EXPECT_EQ(ai("Car").vehicleStatus, VehicleStatus::Player);
    EXPECT_FALSE(walk->enabled());
    EXPECT_TRUE(chase->enabled());
    EXPECT_EQ(chase->target.get(), &object("Car").transform());
    EXPECT_FLOAT_EQ(chase->distance, 7.0f);
    EXPECT_FLOAT_EQ(chase->height, 2.4f);
    EXPECT_FLOAT_EQ(chase->Angle, 8.0f);
    ASSERT_EQ(chase->cameraSwitchView.size(), 1u);
    EXPECT_EQ(chase->cameraSwitchView[0].get(), &object("Car/Bonnet").transform());
    EXPECT_LT(glm::distance(player().transform().position(), object("Car/Seat").transform().position()), 1e-4f);
    // Out again.
    animator().setNormalizedTime(1.0f);
    holdF(true);
    frames(1);
    holdF(false);
    ASSERT_TRUE(frameUntil([&] { return !driver().boardingCar(); }));
    EXPECT_EQ(player().transform().parent(), nullptr);
    EXPECT_TRUE(walk->enabled());
    EXPECT_FALSE(chase->enabled());
    EXPECT_FALSE(object("Car").getComponent<CarRig>()->playerAboard());
    EXPECT_EQ(ai("Car").vehicleStatus, VehicleStatus::EmptyOn);
    const Vec3 handle = object("Car/Handle").transform().position();
    EXPECT_LT(glm::distance(player().transform().position(), handle), 1e-4f);
    const Vec3 euler = player().transform().eulerAngles();
    EXPECT_NEAR(std::fmod(euler.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(euler.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_TRUE(player().getComponent<WalkingInput>()->enabled());
    EXPECT_FALSE(player().getComponent<Rigidbody>()->isKinematic);
}

TEST_F(BoardingTest, TheCameraSoundIsSilentForTheWholeCarSequenceAndLeftAtPointEightByAMotorbike) {
    EXPECT_FLOAT_EQ(camSound().volume, 0.8f);
    standAt(kInCarZone);
    holdF(true);
    ASSERT_TRUE(frameUntil([&] { return driver().boardingCar(); }));
    int carFrames = 0;
    while (driver().boardingCar() && carFrames < 1200) {
        EXPECT_FLOAT_EQ(camSound().volume, 0.0f) << "frame " << carFrames << " phase "
                                                 << static_cast<int>(driver().carStatus());
        if (driver().carStatus() == PlayerCarStatus::Sit) holdF(false);
        if (driver().carStatus() == PlayerCarStatus::Sit && animator().normalizedTime() >= 1.0f) holdF(true);
        if (driver().carStatus() == PlayerCarStatus::OutCar) holdF(false);
        frames(1);
        ++carFrames;
    }
    ASSERT_FALSE(driver().boardingCar());
    EXPECT_FLOAT_EQ(camSound().volume, 0.8f);  // back in the very frame the door is shut
    // A whole motorbike ride.
    standAt(kInBikeZone);
    holdF(true);
    ASSERT_TRUE(frameUntil([&] { return driver().boardingBike(); }));
    int bikeFrames = 0;
    while (driver().boardingBike() && bikeFrames < 1200) {
        EXPECT_FLOAT_EQ(camSound().volume, 0.8f);
        if (driver().bikeStatus() == PlayerBikeStatus::GettingOff) holdF(false);
        frames(1);
        ++bikeFrames;
    }
    EXPECT_FALSE(driver().boardingBike());
}

TEST_F(BoardingTest, TheHintIsShownOnTheFirstHandleZoneStayOnly) {
    GameObject& hint = object("HUD/VehicleHint");
    EXPECT_FALSE(hint.activeSelf());
    standAt(kInCarZone);
    frames(3);
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_TRUE(object("HUD/GetIn").activeSelf());
    hint.setActive(false);  // the player closed it
    // A ride in the car, then the motorbike's zone: the hint stays closed.
    holdF(true);
    ASSERT_TRUE(frameUntil([&] { return driver().carStatus() == PlayerCarStatus::Sit; }));
    ASSERT_TRUE(frameUntil([&] { return !driver().boardingCar(); }));
    holdF(false);
    standAt(kInBikeZone);
    frames(5);
    EXPECT_TRUE(object("HUD/GetIn").activeSelf());
    EXPECT_FALSE(hint.activeSelf());
    // Leaving the zone on foot hides the control and puts the arrow at the height it had when
    // the scene woke (the lab's arrow: 2.3 m), wherever the player stands now.
    player().transform().setPosition(kOutside + Vec3(0.0f, 0.4f, 0.0f));
    ASSERT_TRUE(frameUntil([&] { return !object("HUD/GetIn").activeSelf(); }, 5));
    EXPECT_NEAR(arrow()->transform().position().y, 2.3f, 0.02f);  // not 2.7: the player stands higher
}

TEST_F(BoardingTest, BoardingLiftsTheArrowAndLeavingTheZoneLowersItAgain) {
    const float posy = arrow()->transform().position().y;
    standAt(kInCarZone);
    holdF(true);
    ASSERT_TRUE(frameUntil([&] { return driver().boardingCar(); }, 5));
    holdF(false);
    // Lifted to the arrow point above the player's head in the frame boarding starts...
    EXPECT_NEAR(arrow()->transform().position().y, object("Car/Seat/Player/ArrowPos").transform().position().y, 1e-3f);
    // ...and, the walking parts being off, the player's volume leaves the zone: down again (the
    // player walks on towards the handle point in the same frame, a few centimetres).
    ASSERT_TRUE(frameUntil([&] { return arrow()->transform().position().y < posy + 0.5f; }, 5));
    EXPECT_NEAR(arrow()->transform().position().y, posy, 0.03f);
    EXPECT_FALSE(object("HUD/GetIn").activeSelf());
}

TEST_F(BoardingTest, ARootWithBothRigsBoardsAsAMotorbikeAfterTheCarPartStartedASong) {
    GameObject& car = object("Car");
    auto* bikeRig = car.addComponent<BikeRig>();
    bikeRig->handleTrigger = refTo(&object("Car/Handle").transform());
    bikeRig->sitPoint = refTo(&object("Car/Seat").transform());
    auto* song = player().getComponent<AudioSource>();
    EXPECT_FALSE(song->isPlaying());
    standAt(kInCarZone);
    holdF(true);
    frames(3);
    EXPECT_TRUE(driver().boardingBike());
    EXPECT_FALSE(driver().boardingCar());
    EXPECT_TRUE(song->isPlaying());
    const std::string clip = song->clip().name;
    EXPECT_TRUE(clip == "music-1" || clip == "music-2" || clip == "music-3") << clip;
    ASSERT_TRUE(frameUntil([&] { return driver().bikeStatus() == PlayerBikeStatus::GettingOn; }));
    EXPECT_EQ(animator().currentState(), "Drive Bike");
    EXPECT_FLOAT_EQ(camSound().volume, 0.8f);
}

TEST_F(BoardingTest, TouchModeAGetInRequestOutsideAnyZoneBoardsAtTheNextZone) {
    ControlHub& hub = *ControlHub::manager.get();
    EXPECT_FALSE(ControlHub::driving);  // cleared when the scene started
    // F held from before the switch to touch means nothing in touch mode (a new press of a key
    // would bring the keyboard back).
    standAt(kOutside);
    holdF(true);
    frames(2);
    hub.controlMode = ControlMode::touch;
    standAt(kInBikeZone);
    frames(10);
    holdF(false);
    EXPECT_EQ(hub.controlMode, ControlMode::touch);
    EXPECT_FALSE(driver().boardingBike());
    standAt(kOutside);
    frames(3);
    hub.GetInVehicle();
    frames(30);
    EXPECT_TRUE(ControlHub::driving);
    EXPECT_FALSE(driver().boardingBike());
    standAt(kInBikeZone);
    ASSERT_TRUE(frameUntil([&] { return driver().boardingBike(); }, 3));
    // Seated, the request still stands: the player stays on until the get-out control.
    ASSERT_TRUE(frameUntil([&] { return driver().bikeStatus() == PlayerBikeStatus::Sit; }));
    frames(120);
    EXPECT_EQ(driver().bikeStatus(), PlayerBikeStatus::Sit);
    hub.GetOutVehicle();
    EXPECT_FALSE(ControlHub::driving);
    frames(1);
    EXPECT_EQ(driver().bikeStatus(), PlayerBikeStatus::GettingOff);
}

TEST_F(BoardingTest, StandingInTwoHandleZonesBoardsTheVehicleWithTheNearerHandle) {
    // The motorbike parked facing back along the car's flank, its handle point 1.7 m behind the
    // car's: the two zones overlap round z = 5.3.
    struct Case {
        const char* name;
        float z;
        bool car;
    };
    const Case cases[] = {{"nearer the car's handle", 5.6f, true}, {"nearer the motorbike's handle", 5.0f, false}};
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        GameObject& bike = object("Bike");
        bike.transform().setPosition(Vec3(1.4f, 0.55f, 4.6f));
        bike.transform().setEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
        frames(30);
        standAt(Vec3(2.3f, 0.0f, c.z));
        frames(3);
        holdF(true);
        frames(3);
        holdF(false);
        EXPECT_EQ(driver().boardingCar(), c.car);
        EXPECT_EQ(driver().boardingBike(), !c.car);
        EXPECT_EQ(object("Car").getComponent<CarRig>()->playerAboard(), c.car);
        EXPECT_EQ(bike.getComponent<BikeRig>()->playerAboard(), !c.car);
        const char* seat = c.car ? "Car/Seat" : "Bike/Seat";
        EXPECT_EQ(player().transform().parent(), &object(seat).transform());
        TearDown();
    }
}

TEST_F(BoardingTest, TwoStaysInOneStepStartOneSequence) {
    // A second zone over the car's, whose rig boards at the very same handle point: both stays of
    // a physics step ask to get in and neither handle is nearer. The first one starts the
    // sequence; the second finds it running and changes nothing.
    GameObject& twin = world->createObject("Twin");
    twin.tag = "HandleTrigger";
    twin.transform().setPosition(object("Car/HandleZone").transform().position());
    auto* zone = twin.addComponent<BoxCollider>();
    zone->isTrigger = true;
    zone->size = Vec3(2.0f);
    auto* rig = twin.addComponent<CarRig>();
    rig->handleTrigger = refTo(&object("Car/Handle").transform());
    rig->sitPoint = refTo(&twin.transform());
    frames(2);
    standAt(kInCarZone);
    frames(3);
    holdF(true);
    ASSERT_TRUE(frameUntil([&] { return driver().boardingCar(); }, 5));
    holdF(false);
    EXPECT_EQ(player().transform().parent(), &object("Car/Seat").transform());
    EXPECT_TRUE(object("Car").getComponent<CarRig>()->playerAboard());
    EXPECT_FALSE(rig->playerAboard());
    EXPECT_NE(driver().boardedWeapon(), nullptr);  // the car's rack, not the twin's none
}

TEST_F(BoardingTest, AHandleZoneWithoutARigOnlyTakesItsWeaponRack) {
    GameObject& crate = world->createObject("Crate");
    crate.transform().setPosition(Vec3(10.0f, 1.0f, 0.0f));
    auto* rack = crate.addComponent<WeaponRack>();
    GameObject& zoneObject = crate.createChild("Zone");
    zoneObject.tag = "HandleTrigger";
    auto* zone = zoneObject.addComponent<BoxCollider>();
    zone->isTrigger = true;
    zone->size = Vec3(2.0f);
    frames(2);
    standAt(Vec3(10.0f, 0.0f, 0.0f));
    holdF(true);
    frames(10);
    holdF(false);
    EXPECT_EQ(driver().boardedWeapon(), rack);
    EXPECT_FALSE(driver().boardingCar());
    EXPECT_FALSE(driver().boardingBike());
    EXPECT_EQ(player().transform().parent(), nullptr);
    EXPECT_TRUE(object("HUD/GetIn").activeSelf());
    EXPECT_TRUE(player().getComponent<CapsuleCollider>()->enabled());
}

TEST_F(BoardingTest, FiringWithoutAWeaponRackLogsNoWeaponEveryFrame) {
    driver().CanFire();
    frames(3);
    int said = 0;
    for (const auto& l : log::captured()) said += l.text == "no weapon";
    EXPECT_EQ(said, 3);
    driver().CannotFire();
    frames(3);
    said = 0;
    for (const auto& l : log::captured()) said += l.text == "no weapon";
    EXPECT_EQ(said, 3);
}

}  // namespace
}  // namespace boarding_test
