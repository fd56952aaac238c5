// platform/kit/BikeController.h — drives a motorbike: two ray-cast wheels in line (front
// steers, rear drives; see VehicleDrive.h for the inputs) and a balance that keeps it upright.
//
// Two wheels alone would fall over: every physics step a balancing torque turns the bike
// towards its target lean about its own forward axis, which is upright at rest and leans into
// the turn with the steering and the speed, up to `leanAngle` degrees. It holds parked bikes up
// too (a kickstand), so the player always finds one standing. Pitch is damped as well, yaw is
// left to the wheels.
// Without a wheel list a bike gets its wheels at (0, -0.2, ±0.7).
#pragma once

#include "platform/kit/VehicleDrive.h"

namespace engine {

class BikeController : public VehicleDrive {
public:
    // A bike's own defaults: lighter, quicker, a shorter wheelbase wants less lock.
    BikeController() {
        maxEngineForce = 1500.0f;
        maxSteerAngle = 22.0f;
        highSpeedSteerAngle = 5.0f;
        brakeForce = 25.0f;
        handbrakeForce = 40.0f;
        rollingBrake = 1.5f;
        topSpeed = 140.0f;
        engineClip = AudioClip{"engine-bike"};
    }
    float leanAngle = 25.0f;     // degrees at full steering and speed
    float leanSpeed = 40.0f;     // km/h at which the full lean is reached
    float balanceStiffness = 60.0f;
    float balanceDamping = 12.0f;

    // The lean the balance aims at now, degrees, positive = right.
    float targetLean() const { return targetLean_; }
    // The bike's lean now, degrees, positive = right.
    float lean() const;

protected:
    std::vector<DriveWheel> defaultWheels() const override;
    void afterForces(const Inputs& in, float dt) override;

private:
    float targetLean_ = 0.0f;
};
REFLECT(BikeController, BASE(VehicleDrive), FIELD(leanAngle), FIELD(leanSpeed), FIELD(balanceStiffness),
        FIELD(balanceDamping))

}  // namespace engine
