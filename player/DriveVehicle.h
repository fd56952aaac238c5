// player/DriveVehicle.h — the walking player's side of getting into a car or onto a motorbike,
// riding it and getting off again.
//
// Standing in a vehicle's handle zone (a trigger tagged "HandleTrigger") and asking to get in
// (F held in keyboard mode, the on-screen get-in control in touch mode) starts the sequence:
// the player walks to the vehicle's handle point, becomes a child of its seat (riding along),
// switches the walking parts off and plays the animated phases — for a car: open the door,
// climb in, pull the door shut, sit (driving, with the chase camera), get out, close the door
// from outside; for a motorbike: get on, sit, get off. Each phase ends when the animator's
// current state on layer 0 has played far enough; moves within a phase start at strict
// progress thresholds. The song picked from `bgmSongs` plays on when the player has left.
//
// Two handle zones at once: the player boards the vehicle whose handle point is nearer. The
// zones the player stands in are known from their enter and exit events, so the first stay of
// a physics step that asks to get in can tell whether it is the nearest; once a sequence runs,
// further requests are ignored until it is over (two stays in one step cannot start two).
//
// The same trigger handlers carry the walking player's coin and mission-zone reactions
// (DriveVehicleMissions.cpp): a coin is a mission target, a "WalkableMission" zone offers its
// mission on the board, the zones that need a vehicle say so, and a refusal on foot makes the
// zone deaf for 5 s. No zone offers anything from an acceptance until OK closes the result. While the fire control is held (`isFire`) every frame fires the mission's weapon
// from the boarded vehicle's rack (`weapon`); with no rack each such frame logs "no weapon".
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/kit/BikeController.h"
#include "platform/kit/BikeRig.h"
#include "platform/kit/CarController.h"
#include "platform/kit/CarRig.h"
#include "platform/kit/NavObstacle.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/weapons/WeaponRack.h"
#include "player/WalkingCharacter.h"
#include "player/WalkingInput.h"
#include "level/MissionLinks.h"
#include "traffic/AIVehicle.h"

// Which stages a kind of vehicle's boarding has, and where their moves begin (DriveVehicle.cpp).
struct BoardingProfile;

// Phases of getting into and out of a car.
enum class PlayerCarStatus { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6 };
// Phases of getting onto and off a motorbike.
enum class PlayerBikeStatus { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };
ENGINE_ENUM(PlayerCarStatus, {"Idle", 0}, {"OpenDoor", 1}, {"inCar", 2}, {"RollDoor", 3}, {"Sit", 4}, {"OutCar", 5},
            {"CloseDoor", 6})
ENGINE_ENUM(PlayerBikeStatus, {"Idle", 0}, {"GettingOn", 1}, {"Sit", 2}, {"GettingOff", 3})

// The walking player's parts that are switched off while the player is in a vehicle.
struct CharacterComponents {
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<engine::NavObstacle> myNavObstacle;
    engine::Ref<WalkingCharacter> myWalkingCharacter;
    engine::Ref<WalkingInput> myWalkingInput;
};
REFLECT(CharacterComponents, FIELD(myRigidbody), FIELD(myCollider), FIELD(myNavObstacle), FIELD(myWalkingCharacter),
        FIELD(myWalkingInput))

class DriveVehicle : public engine::Component, public MissionPlayer {
    REFLECTED(DriveVehicle);

public:
    static inline engine::Ref<DriveVehicle> instance;

    CharacterComponents characterComponents;
    std::vector<engine::AudioClip> bgmSongs;
    engine::AudioClip coinSound;

private:
    PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
    PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
    bool gettingOnCar = false;
    bool gettingOnBike = false;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::CarRig> carComponents;
    engine::Ref<engine::BikeRig> bikeComponents;
    engine::Ref<AIVehicle> m_AIVehicle;

public:
    engine::Ref<engine::GameObject> vehicleTriggerPanel;

private:
    int triggerVehicle = 0;
    engine::Ref<engine::CarController> m_VehicleControl;
    engine::Ref<engine::BikeController> m_BikeControl;
    engine::Ref<engine::Transform> handleTrigger;
    engine::Ref<engine::Transform> door;
    engine::Ref<engine::Transform> sitPoint;

public:
    engine::Ref<engine::WeaponRack> weapon;
    engine::Ref<engine::Transform> arrowPos;

private:
    float posy = 0.0f;

public:
    bool isFire = false;

private:
    int a = 0;

public:
    bool intrigger = false;
    engine::Ref<engine::GameObject> cam;

    // Read by other components and tests.
    PlayerCarStatus carStatus() const { return playerCarStatus; }
    PlayerBikeStatus bikeStatus() const { return playerBikeStatus; }
    bool boardingCar() const { return gettingOnCar; }
    bool boardingBike() const { return gettingOnBike; }
    engine::WeaponRack* boardedWeapon() const { return weapon.get(); }
    // Whether the player's volume is inside a shown handle zone (where a request to get in boards).
    bool inHandleZone() const;

    // One frame of the car and of the motorbike sequence.
    void GetinCar();
    void GetinBike();
    // Walking parts on (true) or off (false): input and movement, the navigation obstacle,
    // the collider; the rigid body is kinematic while they are off.
    void ComponentsStatus(bool active);

    // The fire control (held / let go) and one frame of firing: the weapon numbered
    // `UIManager.gun` on the boarded vehicle's rack, whose launcher decides whether a shot leaves.
    void CanFire();
    void CannotFire();
    void Fire();
    // A passed mission puts the boarded vehicle's weapon away (the one last fired).
    void MissionPassed() override;
    int lastGun() const { return a; }

    // Refused on foot: the zone the board holds as missionCollider stops reacting for 5 seconds
    // (the zone keeps its own time: MissionManager::refuse).
    void noMission() override;

    // ---- the board's view of the player ----
    bool& offerShowing() override { return intrigger; }
    engine::Ref<engine::WeaponRack>& missionWeapon() override { return weapon; }
    engine::GameObject& hierarchyRoot() override { return gameObject().root(); }

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    void boardingRequest(engine::Collider& zone);
    // The coins and mission zones the walking player meets (DriveVehicleMissions.cpp).
    void coinPickUp(engine::Collider& coin);
    void missionOffer(engine::Collider& zone);
    void missionOfferCleanup(engine::Collider& zone);
    void handleZoneExit();
    // Whether no other handle zone the player stands in has a nearer handle point.
    bool nearestHandleZone(engine::Collider& zone);
    // Progress of the current phase: the animator's current state's normalized time.
    float progress() const;
    void restartState();
    bool exitRequested() const;
    bool boardingRequested() const;
    // One frame of the boarding sequence with the stages of one kind of vehicle; `stage` is
    // that kind's status, `running` whether its sequence runs.
    void boardingStep(const BoardingProfile& profile, engine::VehicleRig* rig, int& stage, bool& running);
    void walkTo(const engine::Transform& target);
    // Standing exactly on the target's position and rotation (the platform's approximate equality).
    bool arrivedAt(const engine::Transform& target) const;
    void swingDoor(engine::Transform* which, float yaw, float degreesPerSecond);
    void rideCamera(const engine::VehicleRig& rig);
    void walkingCamera();
    void markAboard(bool on);

    // Handle zones the player's volume is inside, from their enter and exit events.
    std::vector<std::weak_ptr<engine::Component>> handleZones_;
};
REFLECT(DriveVehicle, FIELD(characterComponents), FIELD(bgmSongs), FIELD(coinSound), FIELD(playerCarStatus),
        FIELD(playerBikeStatus), FIELD(gettingOnCar), FIELD(gettingOnBike), FIELD(m_Animator), FIELD(carComponents),
        FIELD(bikeComponents), FIELD(m_AIVehicle), FIELD(vehicleTriggerPanel), FIELD(triggerVehicle),
        FIELD(m_VehicleControl), FIELD(m_BikeControl), FIELD(handleTrigger), FIELD(door), FIELD(sitPoint),
        FIELD(weapon), FIELD(arrowPos), FIELD(posy), FIELD(isFire), FIELD(a), FIELD(intrigger), FIELD(cam),
        OPERATION(GetinCar), OPERATION(GetinBike), OPERATION(ComponentsStatus), OPERATION(CanFire),
        OPERATION(CannotFire), OPERATION(Fire), OPERATION(MissionPassed), OPERATION(noMission))
