// platform/kit/ControlHub.h — the player's controls as the kit and the game read them.
//
// `controlMode` picks the keyboard (simple) or the on-screen controls (touch). Every frame the
// hub fills the class-wide drive inputs (HubInputs) that a player-driven vehicle takes: in
// simple mode from the arrows/WASD (throttle and steering) and space (handbrake); in touch mode
// from the on-screen pedals and wheel buttons (bound to SetThrottle/SetSteering/SetBrake/
// SetHandbrake) or, when none is held, the on-screen stick's axes.
//
// `driving` is the touch-mode request to board (GetInVehicle) or leave (GetOutVehicle) a
// vehicle; each request is taken only when the previous one is 3 seconds old. `jump` is the
// touch-mode jump request, consumed by the walking controls.
//
// The scene sets the starting `controlMode`; after that the player's hands decide, so one
// build serves a phone and a desktop: a finger put on the screen switches to touch, a key
// pressed switches back to simple (not left Shift or C, the walking pace and crouch, which work
// in both modes, nor F1, the developer overlay's key). On a
// switch to touch, `driving` is set to whether the player drives a vehicle now: in touch mode a
// false `driving` asks the seated player to get out, so a player who boarded with the keys
// and then touches the screen stays in the vehicle.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/kit/KitTypes.h"

namespace engine {

enum class ControlMode { simple = 1, touch = 2 };

class ControlHub : public Component {
    REFLECTED(ControlHub);

public:
    static inline Ref<ControlHub> manager;
    static inline bool driving = false;
    static inline bool jump = false;
    static constexpr float kRequestPause = 3.0f;

    // The game's vehicle damage model, which the kit does not know. At scene start the hub
    // keeps the first component `damageModelOn` finds on a scene object (depth first, shown
    // objects only); getting out calls `hideDamageAlertOf` on it. The game fills both at
    // start-up. Left empty, the hub looks for a type named "DamageCar" and hides the object
    // its reflected `alertPopup` names.
    static inline std::function<Component*(GameObject&)> damageModelOn;
    static inline std::function<void(Component&)> hideDamageAlertOf;

    ControlMode controlMode = ControlMode::simple;
    Ref<GameObject> getInVehicle;  // the on-screen get-in control

    float drivingTimer() const { return drivingTimer_; }
    // The class-wide request, for scripts and the inspector.
    bool drivingRequest() const { return driving; }

    void GetInVehicle();
    void GetOutVehicle();
    void Jumping();
    // On-screen controls: pedals and wheel buttons set these while held (press → value,
    // release → 0 / false).
    void SetThrottle(float value);
    void SetSteering(float value);
    void SetBrake(bool on);
    void SetHandbrake(bool on);

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void fillInputs();
    void followPlayersHands();
    bool playerDrives() const;
    void hideDamageAlert();

    float drivingTimer_ = 0.0f;
    float touchThrottle_ = 0.0f;
    float touchSteering_ = 0.0f;
    bool touchBrake_ = false;
    bool touchHandbrake_ = false;
    // The scene's first damage model, found when the scene started (its alert is hidden when
    // the player gets out).
    std::weak_ptr<Component> damageCar_;
};
REFLECT(ControlHub, FIELD(controlMode), FIELD(getInVehicle), FIELD(drivingTimer_), READONLY(driving, drivingRequest),
        OPERATION(GetInVehicle),
        OPERATION(GetOutVehicle), OPERATION(Jumping), OPERATION(SetThrottle), OPERATION(SetSteering),
        OPERATION(SetBrake), OPERATION(SetHandbrake))

}  // namespace engine

ENGINE_ENUM(engine::ControlMode, {"simple", 1}, {"touch", 2})
