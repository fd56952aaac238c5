// platform/kit/SceneDriver.h — a vehicle driver whose status and inputs are scene data:
// parked and display vehicles that no traffic driver runs, and test labs (scripts set the
// fields). The drive component writes the vehicle's speed (kit unit) into vehicleSpeed.
#pragma once

#include "platform/core/Component.h"
#include "platform/kit/KitTypes.h"

namespace engine {

class SceneDriver : public Component, public VehicleDriverLink {
public:
    VehicleStatus status = VehicleStatus::EmptyOn;
    float accel = 0.0f;
    float steer = 0.0f;
    bool brake = false;
    float vehicleSpeed = 0.0f;

    VehicleStatus driverStatus() const override { return status; }
    float driverAccel() const override { return accel; }
    float driverSteer() const override { return steer; }
    bool driverBrake() const override { return brake; }
    void setVehicleSpeed(float speed) override { vehicleSpeed = speed; }
};
REFLECT(SceneDriver, FIELD(status), FIELD(accel), FIELD(steer), FIELD(brake), FIELD(vehicleSpeed))

}  // namespace engine
