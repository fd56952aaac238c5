#include "player/DriveVehicle.h"

#include <algorithm>

#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/kit/ControlHub.h"
#include "platform/kit/TrafficDirector.h"

using namespace engine;

namespace {
constexpr float kWalkSpeed = 3.0f;      // metres per second towards a handle or seat point
constexpr float kWalkTurn = 250.0f;     // degrees per second while walking there
constexpr float kSeatTurn = 500.0f;     // degrees per second, turning to face the seat
constexpr float kCamVolume = 0.8f;      // the camera's own sound while no car sequence runs
const char* const kHandleTag = "HandleTrigger";

bool isHandleZone(const Collider& zone) { return zone.gameObject().tag == kHandleTag; }

// The handle point a zone boards at: the motorbike rig's when the root has one (a root with
// both rigs boards as a motorbike), otherwise the car rig's; nullptr when it has neither.
Transform* handlePointOf(const Collider& zone) {
    GameObject& root = zone.gameObject().root();
    // A motorbike rig decides the result even when its handle is unset: the answer is then nullptr
    // and the car rig is not tried.
    if (auto* bike = root.getComponent<BikeRig>()) return bike->handleTrigger.get();
    if (auto* car = root.getComponent<CarRig>()) return car->handleTrigger.get();
    return nullptr;
}
}  // namespace

// ---- lifecycle ------------------------------------------------------------------------------

void DriveVehicle::awake() {
    instance = refTo(this);
    MissionPlayer::current = Ref<Component>(instance);
    weapon.reset();
    // The arrow's height on waking is kept because boarding moves the arrow to arrowPos;
    // handleZoneExit uses this value to bring it back down.
    if (GameObject* arrow = gameObject().child(0)) posy = arrow->transform().position().y;
}

void DriveVehicle::start() {
    // The flag is static and so outlives this component. Left true from an earlier run, it would
    // count as a boarding request in touch mode at the first handle zone.
    ControlHub::driving = false;
    m_Animator = refTo(getComponent<Animator>());
}

void DriveVehicle::update() {
    // boardingRequest sets one flag and clears the other, so the order of these tests does not
    // choose between two running sequences.
    if (gettingOnCar)
        GetinCar();
    else if (gettingOnBike)
        GetinBike();
    // Written every frame, so a volume set elsewhere on this source does not last. A car sequence
    // mutes it from the walk to the door until the player is out again; a motorbike sequence
    // leaves it at 0.8.
    if (GameObject* c = cam.get())
        if (auto* source = c->getComponent<AudioSource>()) source->volume = gettingOnCar ? 0.0f : kCamVolume;
    if (isFire) Fire();
}

// ---- handle zones ---------------------------------------------------------------------------

void DriveVehicle::onTriggerEnter(Collider& other) {
    coinPickUp(other);
    if (!isHandleZone(other)) return;
    for (const auto& z : handleZones_)
        if (z.lock().get() == &other) return;
    // Held weakly, so that the list does not keep a collider alive after its vehicle is gone.
    handleZones_.push_back(other.weak_from_this());
}

void DriveVehicle::onTriggerStay(Collider& other) {
    if (isHandleZone(other)) boardingRequest(other);
    missionOffer(other);
}

void DriveVehicle::onTriggerExit(Collider& other) {
    if (isHandleZone(other)) {
        std::erase_if(handleZones_, [&](const std::weak_ptr<Component>& z) {
            auto c = z.lock();
            // Expired entries go in the same sweep, since a collider that no longer exists cannot
            // be matched by address.
            return !c || c.get() == &other;
        });
        // Hides the get-in control even if the player still stands in another zone; the next stay
        // event of that zone shows it again through boardingRequest.
        handleZoneExit();
    }
    missionOfferCleanup(other);
}

bool DriveVehicle::nearestHandleZone(Collider& zone) {
    const Transform* mine = handlePointOf(zone);
    if (!mine) return true;  // boards nothing; only its weapon rack is taken
    const Vec3 me = transform().position();
    const float distance = glm::distance(me, mine->position());
    for (const auto& z : handleZones_) {
        auto c = z.lock();
        // A zone that was destroyed or disabled may still be listed. Counting it would let a
        // vehicle that cannot be boarded block one farther away.
        if (!c || c.get() == &zone || c->isDestroyed() || !c->isActiveAndEnabled()) continue;
        const Transform* other = handlePointOf(static_cast<Collider&>(*c));
        // Strictly nearer: with handles at 1.2 m and 0.8 m the first zone is refused and the
        // second accepted. At equal distances both pass, and the one whose stay event comes first
        // boards, because its flag then turns the other away.
        if (other && glm::distance(me, other->position()) < distance) return false;
    }
    return true;
}

bool DriveVehicle::inHandleZone() const {
    for (const auto& z : handleZones_) {
        auto c = z.lock();
        if (c && !c->isDestroyed() && c->isActiveAndEnabled()) return true;
    }
    return false;
}

// The get-in control is the HUD's (HudControls): it shows while the player stands in a zone.
void DriveVehicle::boardingRequest(Collider& zone) {
    if (triggerVehicle == 0) {
        if (GameObject* panel = vehicleTriggerPanel.get()) panel->setActive(true);
        ++triggerVehicle;
    }
    if (!boardingRequested()) return;
    // One vehicle at a time: a sequence under way ignores further requests, and of two zones
    // the player stands in only the one with the nearer handle point boards.
    if (gettingOnCar || gettingOnBike) return;
    if (!nearestHandleZone(zone)) return;

    GameObject& root = zone.gameObject().root();
    weapon = refTo(root.getComponent<WeaponRack>());
    GameObject* arrow = gameObject().child(0);
    auto moveArrow = [&] {
        if (arrow && arrowPos) arrow->transform().setPosition(arrowPos->position());
    };
    auto showVehicle = [&] {
        if (UIManager* ui = UIManager::instance.get()) ui->vehicle = Ref<GameObject>(sharedOf(root));
    };
    if (CarRig* rig = root.getComponent<CarRig>()) {
        carComponents = refTo(rig);
        m_AIVehicle = refTo(root.getComponent<AIVehicle>());
        m_VehicleControl = refTo(root.getComponent<CarController>());
        moveArrow();
        door = rig->door;
        handleTrigger = rig->handleTrigger;
        sitPoint = rig->sitPoint;
        gettingOnCar = true;
        gettingOnBike = false;
        showVehicle();
        if (!bgmSongs.empty())
            if (auto* source = getComponent<AudioSource>()) {
                const int song = Random::global().range(0, static_cast<int>(bgmSongs.size()));
                source->setClip(bgmSongs[static_cast<size_t>(song)]);
                source->play();
            }
        rig->setPlayerAboard(true);
    }
    if (BikeRig* rig = root.getComponent<BikeRig>()) {
        weapon = refTo(root.getComponent<WeaponRack>());
        bikeComponents = refTo(rig);
        m_AIVehicle = refTo(root.getComponent<AIVehicle>());
        m_BikeControl = refTo(root.getComponent<BikeController>());
        showVehicle();
        handleTrigger = rig->handleTrigger;
        sitPoint = rig->sitPoint;
        moveArrow();
        gettingOnCar = false;
        gettingOnBike = true;
        rig->setPlayerAboard(true);
    }
}

void DriveVehicle::handleZoneExit() {
    if (GameObject* arrow = gameObject().child(0)) {
        const Vec3 p = arrow->transform().position();
        arrow->transform().setPosition(Vec3(p.x, posy, p.z));
    }
}

// ---- shared moves ---------------------------------------------------------------------------

float DriveVehicle::progress() const {
    if (Animator* animator = m_Animator.get()) return animator->normalizedTime();
    // Without an animator there is nothing to wait for: each phase ends at once.
    log::warnOnce("DriveVehicle.noAnimator", "DriveVehicle on " + gameObject().path() +
                                                  ": the player has no Animator; each boarding phase ends at once");
    return 1.0f;
}

// Called at each change of phase so that progress() starts over. Without it the next phase would
// still read the finished value of 1 and end on its first frame.
void DriveVehicle::restartState() {
    if (Animator* animator = m_Animator.get()) animator->restartState();
}

bool DriveVehicle::boardingRequested() const {
    ControlHub* hub = ControlHub::manager.get();
    if (!hub) return false;
    // The same key asks to get in and to get out. Holding F through the whole boarding therefore
    // makes the player leave as soon as the sitting phase has played once.
    if (hub->controlMode == ControlMode::simple) return Input::getKey(Key::F);
    if (hub->controlMode == ControlMode::touch) return ControlHub::driving;
    return false;
}

bool DriveVehicle::exitRequested() const {
    ControlHub* hub = ControlHub::manager.get();
    if (!hub) return false;
    if (hub->controlMode == ControlMode::simple) return Input::getKey(Key::F);
    // In touch mode one flag serves both ways: true asks to get in and false to get out, so the
    // player stays seated while it remains true.
    if (hub->controlMode == ControlMode::touch) return !ControlHub::driving;
    return false;
}

bool DriveVehicle::arrivedAt(const Transform& target) const {
    return approximatelyEqual(transform().position(), target.position()) &&
           approximatelyEqual(transform().rotation(), target.rotation());
}

// One frame's step, moving and turning at the same time. From 1.5 m away and turned by 180
// degrees, the move takes 0.5 s and the turn 0.72 s, so arrivedAt becomes true only after the
// turn.
void DriveVehicle::walkTo(const Transform& target) {
    const float dt = Time::deltaTime();
    Transform& t = transform();
    t.setPosition(moveTowards(t.position(), target.position(), kWalkSpeed * dt));
    t.setRotation(rotateTowards(t.rotation(), target.rotation(), kWalkTurn * dt));
}

// The yaw is relative to the door's parent, so it holds whichever way the vehicle faces. A swing
// of 45 degrees at 300 degrees per second takes 0.15 s. A vehicle without a door is simply
// skipped.
void DriveVehicle::swingDoor(Transform* which, float yaw, float degreesPerSecond) {
    if (!which) return;
    which->localRotation =
        rotateTowards(which->localRotation, fromEuler(Vec3(0.0f, yaw, 0.0f)), degreesPerSecond * Time::deltaTime());
}

// Called every frame while seated, so the rig's view settings are copied again each time and
// changes made directly on the chase camera are overwritten.
void DriveVehicle::rideCamera(const VehicleRig& rig) {
    TrafficDirector* director = TrafficDirector::manager.get();
    if (!director) return;
    if (WalkCamera* walk = director->playerCamera.get()) walk->setEnabled(false);
    if (ChaseCamera* chase = director->vehicleCamera.get()) {
        chase->cameraSwitchView = rig.cameraViewSetting.cameraViews;
        chase->distance = rig.cameraViewSetting.distance;
        chase->height = rig.cameraViewSetting.height;
        chase->Angle = rig.cameraViewSetting.Angle;
        // Follows the root of the vehicle, reached from the handle, and not the handle point
        // itself.
        if (Transform* handle = handleTrigger.get()) chase->target = refTo(&handle->root());
        chase->setEnabled(true);
    }
}

void DriveVehicle::walkingCamera() {
    TrafficDirector* director = TrafficDirector::manager.get();
    if (!director) return;
    if (WalkCamera* walk = director->playerCamera.get()) walk->setEnabled(true);
    if (ChaseCamera* chase = director->vehicleCamera.get()) chase->setEnabled(false);
}

void DriveVehicle::markAboard(bool on) {
    Transform* seat = sitPoint.get();
    if (!seat) return;
    // Goes over all rigs on the vehicle's root, because one with both a car and a motorbike rig
    // had each of them marked at boarding.
    for (VehicleRig* rig : seat->gameObject().root().getComponents<VehicleRig>()) rig->setPlayerAboard(on);
}

void DriveVehicle::ComponentsStatus(bool active) {
    CharacterComponents& c = characterComponents;
    if (auto* input = c.myWalkingInput.get()) input->setEnabled(active);
    if (auto* walking = c.myWalkingCharacter.get()) walking->setEnabled(active);
    if (auto* obstacle = c.myNavObstacle.get()) obstacle->setEnabled(active);
    // A kinematic body is not pushed by forces or gravity, which lets the player be carried along
    // by the seat.
    if (auto* body = c.myRigidbody.get()) body->isKinematic = !active;
    if (auto* collider = c.myCollider.get()) collider->setEnabled(active);
}

// ---- the boarding sequence ------------------------------------------------------------------
//
// One sequence for both kinds of vehicle; a profile says which stages a kind has and where in
// each stage's animation its moves begin. The stage's number is the status the animator hears
// and the kind's status field holds (PlayerCarStatus, PlayerBikeStatus).

enum class BoardingStage { Approach, OpenDoor, Climb, ShutDoor, Ride, Alight, Leave };
using Stage = BoardingStage;

struct BoardingProfile {
    const char* rigName;          // for the message when the rig is missing
    const char* statusParameter;  // the animator's float that follows the stage
    const char* driveParameter;   // the animator's bool held while aboard
    const char* driveState;       // the animator state played once at the handle point
    std::vector<Stage> stages;    // in order; the first is Approach
    bool doors;                   // door swings and door sounds
    float climbFrom;              // progress from which the player moves onto the seat
    float leaveMoveFrom;          // progress from which the leaving stage moves
    float leaveDoneAt;            // progress above which the player is back on foot
};

namespace {

const BoardingProfile kCarProfile{"a CarRig", "CarStatus", "DriveCar", "Drive Car",
                                  {Stage::Approach, Stage::OpenDoor, Stage::Climb, Stage::ShutDoor, Stage::Ride,
                                   Stage::Alight, Stage::Leave},
                                  true, 0.3f, 0.2f, 0.5f};
const BoardingProfile kBikeProfile{"a BikeRig", "BikeStatus", "DriveBike", "Drive Bike",
                                   {Stage::Approach, Stage::Climb, Stage::Ride, Stage::Leave},
                                   false, 0.4f, 0.4f, 0.8f};

}  // namespace

void DriveVehicle::GetinCar() {
    int stage = static_cast<int>(playerCarStatus);
    boardingStep(kCarProfile, carComponents.get(), stage, gettingOnCar);
    playerCarStatus = static_cast<PlayerCarStatus>(stage);
}

void DriveVehicle::GetinBike() {
    int stage = static_cast<int>(playerBikeStatus);
    boardingStep(kBikeProfile, bikeComponents.get(), stage, gettingOnBike);
    playerBikeStatus = static_cast<PlayerBikeStatus>(stage);
}

void DriveVehicle::boardingStep(const BoardingProfile& profile, VehicleRig* rig, int& stage, bool& running) {
    Transform* seat = sitPoint.get();
    Transform* handle = handleTrigger.get();
    if (!rig || !seat || !handle) {
        log::error("DriveVehicle on " + gameObject().path() + ": the vehicle being boarded has no " + profile.rigName +
                   " with a handleTrigger and a sitPoint; boarding stops");
        running = false;
        stage = 0;
        return;
    }
    Animator* animator = m_Animator.get();
    auto playSound = [&](Ref<AudioSource> CarSounds::*which) {
        if (!profile.doors) return;
        if (CarController* control = m_VehicleControl.get())
            if (AudioSource* s = (control->carSounds.*which).get()) s->play();
    };
    // On to the next stage: the animation restarts and the animator hears the stage.
    auto next = [&] {
        ++stage;
        restartState();
        if (animator) animator->setFloat(profile.statusParameter, static_cast<float>(stage));
    };
    const float dt = Time::deltaTime();
    switch (profile.stages[static_cast<size_t>(stage)]) {
        case Stage::Approach:
            transform().setParent(seat, true);
            ComponentsStatus(false);
            walkTo(*handle);
            if (arrivedAt(*handle)) {
                next();
                if (animator) {
                    animator->setBool(profile.driveParameter, true);
                    animator->play(profile.driveState);
                }
                playSound(&CarSounds::openDoor);
            }
            break;
        case Stage::OpenDoor: {
            const float p = progress();
            if (p >= 1.0f)
                next();
            else if (p > 0.6f)
                swingDoor(door.get(), 45.0f, 300.0f);
            break;
        }
        case Stage::Climb: {
            rig->driving = false;
            const float p = progress();
            if (p >= 1.0f)
                next();
            else if (p > profile.climbFrom)
                walkTo(*seat);
            else if (profile.doors)  // a car seat is sat down on facing forwards
                transform().localRotation = rotateTowards(transform().localRotation, identityRotation(), kSeatTurn * dt);
            break;
        }
        case Stage::ShutDoor: {
            const float p = progress();
            if (p >= 1.0f) {
                next();
                playSound(&CarSounds::closeDoor);
            } else if (p > 0.5f) {
                swingDoor(door.get(), 0.0f, 250.0f);
            }
            break;
        }
        case Stage::Ride:
            rideCamera(*rig);
            if (AIVehicle* ai = m_AIVehicle.get()) ai->vehicleStatus = VehicleStatus::Player;
            if (progress() >= 1.0f && exitRequested()) {
                next();
                if (AIVehicle* ai = m_AIVehicle.get()) ai->vehicleStatus = VehicleStatus::EmptyOn;
                playSound(&CarSounds::openDoor);
            }
            break;
        case Stage::Alight: {
            const float p = progress();
            if (p >= 1.0f) {
                next();
            } else if (p > 0.3f) {
                walkTo(*handle);
            } else if (p > 0.1f) {
                weapon.reset();
                swingDoor(door.get(), 45.0f, 250.0f);
            }
            break;
        }
        case Stage::Leave: {
            walkingCamera();
            const float p = progress();
            if (p > profile.leaveDoneAt) {
                running = false;
                markAboard(false);
                transform().setParent(nullptr, true);
                ComponentsStatus(true);
                playSound(&CarSounds::closeDoor);
                transform().setEulerAngles(Vec3(0.0f, transform().eulerAngles().y, 0.0f));
                stage = 0;
            } else if (p > profile.leaveMoveFrom) {
                // A car's door swings shut behind the player; off a motorbike the player steps
                // back to the handle point.
                if (profile.doors)
                    swingDoor(door.get(), 0.0f, 250.0f);
                else
                    walkTo(*handle);
                if (animator) animator->setBool(profile.driveParameter, false);
                if (!profile.doors) weapon.reset();
            }
            break;
        }
    }
}

// ---- firing -----------------------------------------------------------------------------------

void DriveVehicle::CanFire() { isFire = true; }

void DriveVehicle::CannotFire() { isFire = false; }

void DriveVehicle::Fire() {
    // The number is refreshed on each firing frame and keeps its last value without a UIManager.
    // MissionPassed uses it later to find the launcher to hide.
    if (UIManager* ui = UIManager::instance.get()) a = ui->gun;
    if (WeaponRack* rack = weapon.get())
        rack->LaunchWeapon(a);
    else
        log::info("no weapon");
}

void DriveVehicle::MissionPassed() {
    // Only while in (or at) a vehicle: on foot the mission's weapon stays as it is.
    if (gettingOnBike || gettingOnCar) {
        // While a sequence runs, the parent is the seat. It can still be null just after a
        // request, before the first sequence frame has attached the player.
        Transform* seat = transform().parent();
        if (seat)
            if (auto* rack = seat->gameObject().root().getComponent<WeaponRack>()) {
                if (GameObject* gun = rack->launcher(a)) gun->setActive(false);
                weapon.reset();
            }
    }
    log::info("Mission Passed Drive Vehicle");
}
