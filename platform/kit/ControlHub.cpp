/*
 * Turns keys, on-screen controls and stick axes into the class-wide HubInputs, once per update.
 * The on-screen setters only store values; update runs the request timer down, settles the control
 * mode from this frame's touches and keys, then fills the inputs for that mode, so a switch takes
 * effect in the same frame. Boarding requests go through the class-wide driving flag, with one
 * timer shared by getting in and getting out. The damage model found at start is held weakly and
 * used only to hide its alert.
 */
#include "platform/kit/ControlHub.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/VehicleDrive.h"

namespace engine {

namespace {
// The game's vehicle damage model, reached by name: the kit does not know the game's types.
constexpr const char* kDamageType = "DamageCar";
constexpr const char* kAlertField = "alertPopup";
}  // namespace

void ControlHub::awake() { manager = refTo(this); }

void ControlHub::start() {
    damageCar_.reset();
    if (damageModelOn) {
        world().visit(false, [&](GameObject& object) {
            if (Component* c = damageModelOn(object)) {
                damageCar_ = c->weak_from_this();
                return false;
            }
            return true;
        });
        // With the game's hook set, the lookup by type name is never tried, even when the hook
        // found nothing.
        return;
    }
    const TypeInfo* type = TypeRegistry::instance().find(kDamageType);
    if (!type) return;  // no damage model in this build yet
    world().visit(false, [&](GameObject& object) {
        if (Component* c = object.getComponent(*type)) {
            damageCar_ = c->weak_from_this();
            return false;
        }
        return true;
    });
}

// Does nothing when no damage model was found or it has since been destroyed. The game's hook, if
// set, replaces the lookup through the reflected field.
void ControlHub::hideDamageAlert() {
    auto damage = damageCar_.lock();
    if (!damage || damage->isDestroyed()) return;
    if (hideDamageAlertOf) return hideDamageAlertOf(*damage);
    const FieldInfo* field = damage->typeInfo().field(kAlertField);
    if (!field) return;
    // The reflected value of a scene-object reference is the object's path ("none" when unset).
    const std::string path = field->print(damage->typeInfo().self(damage.get()));
    if (path.empty() || path == "none") return;
    if (GameObject* popup = world().find(path)) popup->setActive(false);
}

// A request made while the timer still runs is dropped, not queued: after one at 0 s, another at 2
// s has no effect.
void ControlHub::GetInVehicle() {
    if (drivingTimer_ != 0.0f) return;
    driving = true;
    drivingTimer_ = kRequestPause;
}

void ControlHub::GetOutVehicle() {
    // Comes before the timer check, so the alert goes away even when the request itself is
    // dropped.
    hideDamageAlert();
    if (drivingTimer_ != 0.0f) return;
    driving = false;
    drivingTimer_ = kRequestPause;
}

void ControlHub::Jumping() { jump = true; }

void ControlHub::SetThrottle(float value) { touchThrottle_ = std::clamp(value, -1.0f, 1.0f); }
void ControlHub::SetSteering(float value) { touchSteering_ = std::clamp(value, -1.0f, 1.0f); }
void ControlHub::SetBrake(bool on) { touchBrake_ = on; }
void ControlHub::SetHandbrake(bool on) { touchHandbrake_ = on; }

void ControlHub::update() {
    drivingTimer_ = moveTowards(drivingTimer_, 0.0f, Time::deltaTime());
    followPlayersHands();
    fillInputs();
}

// A new touch wins over a key pressed in the same frame, because the key scan is then skipped.
// Only the Began phase counts, so a finger resting on the screen does not undo a later switch to
// the keys.
void ControlHub::followPlayersHands() {
    bool touched = false;
    for (const Touch& t : Input::touches()) touched = touched || t.phase == Touch::Phase::Began;
    if (touched) {
        if (controlMode != ControlMode::touch) {
            controlMode = ControlMode::touch;
            // Refreshed only on the change of mode; later touches leave a pending request alone.
            driving = playerDrives();
        }
        return;
    }
    if (controlMode == ControlMode::simple) return;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        // Shift (the walking pace) and C (crouch) work in both modes; F1 is the developer
        // overlay's.
        if (key != Key::F1 && key != Key::LeftShift && key != Key::C && Input::getKeyDown(key)) {
            controlMode = ControlMode::simple;
            return;
        }
    }
}

// True when some active, enabled drive has a driver whose status is Player; the walk stops at the
// first one.
bool ControlHub::playerDrives() const {
    bool found = false;
    world().visit(false, [&](GameObject& object) {
        for (const auto& c : object.components()) {
            auto* drive = dynamic_cast<VehicleDrive*>(c.get());
            if (drive && drive->isActiveAndEnabled() && drive->driver() &&
                drive->driver()->driverStatus() == VehicleStatus::Player) {
                found = true;
                return false;
            }
        }
        return true;
    });
    return found;
}

// HubInputs is class-wide and outlives this component, so the last values would otherwise stay in
// force.
void ControlHub::onDisable() {
    // A hub that goes away must not leave a pedal held.
    HubInputs::throttle = 0.0f;
    HubInputs::steering = 0.0f;
    HubInputs::brake = false;
    HubInputs::handbrake = false;
}

void ControlHub::fillInputs() {
    if (controlMode == ControlMode::simple) {
        HubInputs::throttle = std::clamp(Input::getAxis("Vertical"), -1.0f, 1.0f);
        HubInputs::steering = std::clamp(Input::getAxis("Horizontal"), -1.0f, 1.0f);
        HubInputs::brake = false;
        HubInputs::handbrake = Input::getKey(Key::Space);
    } else if (controlMode == ControlMode::touch) {
        // A non-zero pedal value overrides the stick: 0.5 from SetThrottle with the stick at −1
        // gives 0.5. At 0 the stick decides.
        HubInputs::throttle = touchThrottle_ != 0.0f ? touchThrottle_ : std::clamp(Input::getAxis("VerticalJoystick"), -1.0f, 1.0f);
        HubInputs::steering =
            touchSteering_ != 0.0f ? touchSteering_ : std::clamp(Input::getAxis("HorizontalJoystick"), -1.0f, 1.0f);
        HubInputs::brake = touchBrake_;
        HubInputs::handbrake = touchHandbrake_;
    } else {
        // Reached only when controlMode is neither simple nor touch; the shared inputs would
        // otherwise keep their last values.
        HubInputs::throttle = 0.0f;
        HubInputs::steering = 0.0f;
        HubInputs::brake = false;
        HubInputs::handbrake = false;
    }
}

}  // namespace engine
