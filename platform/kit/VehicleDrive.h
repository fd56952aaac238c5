// platform/kit/VehicleDrive.h — what the car and the bike drive components share: ray-cast
// wheels on the vehicle's Rigidbody, automatic gears, steering, brakes, lights and motor sound.
//
// Every physics step (before the simulation), in this order:
//   1. the driver's vehicleSpeed = rigid-body speed × 2.7;
//   2. inputs by the driver's status: AI → its accel, steer and brake; Player → HubInputs;
//      EmptyOn → all zero (the motor idles, the vehicle rolls to a stop); EmptyOff → no inputs
//      at all: the parking brake holds it, lights off, motor silent;
//   3. forces on the wheels.
// Inputs: throttle -1..1 (negative = reverse; held backwards while rolling forwards it also
// brakes). Steering: the value is clamped to -1..1 and times the steering limit gives the front
// wheels' angle, positive = right. The AI's ±65/60 forwards and ±65/40 backing off are beyond 1:
// both are full lock. What the vehicle sounds like is VehicleVoice's (its motor, tyres, knocks). The limit shrinks from `maxSteerAngle` at rest to `highSpeedSteerAngle`
// at top speed so a full lock at speed does not roll the vehicle.
// Gears: automatic, the speed range up to `topSpeed` split evenly between the gears; each gear
// pulls with `maxEngineForce` × its ratio ÷ the first gear's. Without a throttle the wheels
// drag a little (`rollingBrake`), so a vehicle left idling stands still; once it stands (below
// 1 km/h) the full brakes hold it until the throttle is used again, so traffic bumping a
// waiting car shoves it a little instead of rolling it down the street.
// Computer-driven (status AI) with a `trafficSpeedLimit` set (0, the default, is none), a
// vehicle keeps to street speeds: no engine force above the limit, and the brakes come on beyond
// it by more than `speedLimitSlack`; where its driver reports a lower limit of the road (a
// junction's crossing speed) it keeps to that one. The
// limit falls in a turn: no faster than the speed at which the steering the driver asks for
// would need more than `cornerGrip` m/s² of sideways grip (never below `minCornerSpeed`), so a
// car slows for a junction turn instead of running wide onto the sidewalk; backing away from
// an obstacle it keeps to walking pace (`trafficReverseLimit`), so a back-off does not carry it
// across the kerb. The player drives as fast as the vehicle goes.
// The driver is `AIVScript`: a component implementing VehicleDriverLink (a reference naming an
// object means that object's first such component), or, left empty, the first such component on
// the vehicle's object or above it. Without one the vehicle behaves as EmptyOn.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/VehicleVoice.h"
#include "platform/physics/scene/Collider.h"

namespace engine {

namespace physics {
class RaycastVehicle;
class Body;
}  // namespace physics
class Rigidbody;

// One wheel: where it is, what it does.
struct DriveWheel {
    Ref<Transform> model;      // the wheel's visible object; its position places the wheel
    Vec3 position{0.0f};       // in the vehicle's frame, used when there is no model
    bool steer = false;        // turns with the steering (front)
    bool drive = false;        // the engine pulls on it
    bool handbrake = false;    // held by the handbrake (rear)
    float radius = 0.0f;       // 0 = the vehicle's wheelRadius
};
REFLECT(DriveWheel, FIELD(model), FIELD(position), FIELD(steer), FIELD(drive), FIELD(handbrake), FIELD(radius))

class VehicleDrive : public Component {
public:
    Ref<Component> AIVScript;
    std::vector<DriveWheel> wheels;  // empty: a default layout (see each vehicle)
    LayerMask groundMask;            // what the wheels stand on
    float topSpeed = 160.0f;         // km/h forwards
    float reverseTopSpeed = 30.0f;   // km/h backwards
    float maxEngineForce = 6000.0f;  // newtons in first gear
    std::vector<float> gearRatios{2.7f, 1.9f, 1.4f, 1.1f, 0.9f};
    float brakeForce = 80.0f;         // braking impulse per wheel and step
    float handbrakeForce = 150.0f;
    float rollingBrake = 4.0f;
    float maxSteerAngle = 32.0f;       // degrees
    float highSpeedSteerAngle = 8.0f;  // degrees at top speed
    float wheelRadius = 0.35f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 25.0f;
    float suspensionDamping = 2.3f;
    float suspensionCompression = 4.4f;
    float frictionSlip = 2.5f;
    float rollInfluence = 0.05f;
    // The motor (see VehicleVoice.h): `engineSound` when given, else `engineClip` on a source
    // of its own; its pitch runs from minPitch at idle to maxPitch at the top of each gear.
    Ref<AudioSource> engineSound;
    AudioClip engineClip{"engine-sedan"};
    float engineVolume = 0.8f;
    float minPitch = 0.8f;
    float maxPitch = 2.4f;
    Ref<GameObject> lights;       // shown unless switched off
    Ref<GameObject> brakeLights;  // shown while braking
    float trafficSpeedLimit = 0.0f;   // km/h while computer-driven; 0 = none
    float speedLimitSlack = 6.0f;     // km/h over the limit before the brakes help
    float cornerGrip = 3.5f;          // m/s² of sideways grip a computer driver allows itself
    float minCornerSpeed = 14.0f;     // km/h: the turn limit never goes below this
    float trafficReverseLimit = 8.0f; // km/h backwards while computer-driven under a speed limit

    // As of the last physics step.
    VehicleStatus status() const { return status_; }
    int currentGear() const { return gear_; }     // 1.., -1 reversing, 0 standing
    float motorRPM() const { return rpm_; }       // 0..1 within the current gear
    float steerAngle() const { return steerAngle_; }  // degrees, positive = right
    float speedKmh() const;
    physics::RaycastVehicle* vehicle() const { return vehicle_; }
    VehicleDriverLink* driver() const { return link_; }

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    void onCollisionEnter(const Collision& collision) override;

    // How much the tyres slide now, 0 (gripping) .. 1: sideways, locked or spun.
    float tyreSlip() const;
    // What most of the wheels on the ground roll on (Road when none is, or half and half).
    Surface surfaceUnder() const;

protected:
    struct Inputs {
        float throttle = 0.0f;
        float steer = 0.0f;
        bool brake = false;
        bool handbrake = false;
    };
    // The wheels used when `wheels` is empty.
    virtual std::vector<DriveWheel> defaultWheels() const = 0;
    // After the wheels have their forces (the bike balances here).
    virtual void afterForces(const Inputs& /*in*/, float /*dt*/) {}
    Rigidbody* rigidbody() const { return rigidbody_; }

private:
    bool ensureVehicle();
    void resolveDriver();
    Inputs readInputs();
    void applyForces(const Inputs& in);
    void dropVehicle();
    // The speed (km/h) a computer driver keeps to with this steering input.
    float trafficLimit(float steerInput) const;

    Rigidbody* rigidbody_ = nullptr;
    physics::Body* chassis_ = nullptr;
    physics::RaycastVehicle* vehicle_ = nullptr;
    std::vector<DriveWheel> built_;  // the wheels as built
    float wheelbase_ = 1.0f;         // metres from the rear to the front wheel, as built
    VehicleDriverLink* link_ = nullptr;
    std::weak_ptr<Component> linkOwner_;
    VehicleStatus status_ = VehicleStatus::EmptyOn;
    int gear_ = 0;
    float rpm_ = 0.0f;
    float steerAngle_ = 0.0f;
    bool braking_ = false;
    bool handbrake_ = false;
    float throttle_ = 0.0f;  // the last step's
    VehicleVoice voice_;
    bool holding_ = false;  // stood still without a throttle: the brakes hold it
    static constexpr float kHoldBelowKmh = 1.0f;
    bool said_ = false;
};
REFLECT(VehicleDrive, FIELD(AIVScript), FIELD(wheels), FIELD(groundMask), FIELD(topSpeed), FIELD(reverseTopSpeed),
        FIELD(maxEngineForce), FIELD(gearRatios), FIELD(brakeForce), FIELD(handbrakeForce), FIELD(rollingBrake),
        FIELD(maxSteerAngle), FIELD(highSpeedSteerAngle), FIELD(wheelRadius), FIELD(suspensionRestLength),
        FIELD(suspensionStiffness), FIELD(suspensionDamping), FIELD(suspensionCompression), FIELD(frictionSlip),
        FIELD(rollInfluence), FIELD(engineSound), FIELD(engineClip), FIELD(engineVolume), FIELD(minPitch), FIELD(maxPitch), FIELD(lights),
        FIELD(brakeLights), FIELD(trafficSpeedLimit), FIELD(speedLimitSlack), FIELD(cornerGrip),
        FIELD(minCornerSpeed), FIELD(trafficReverseLimit), READONLY(currentGear, currentGear),
        READONLY(motorRPM, motorRPM), READONLY(tyreSlip, tyreSlip))

}  // namespace engine
