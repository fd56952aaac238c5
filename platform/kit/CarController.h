// platform/kit/CarController.h — drives a car: four ray-cast wheels (see VehicleDrive.h for
// the inputs, gears, steering and brakes), and the car's door sounds, which the boarding
// sequence plays.
//
// Without a wheel list a car gets front steering wheels and rear driven, handbraked wheels at
// (±0.8, -0.2, ±1.3) in its frame.
#pragma once

#include "platform/kit/VehicleDrive.h"

namespace engine {

struct CarSounds {
    Ref<AudioSource> openDoor;
    Ref<AudioSource> closeDoor;
};
REFLECT(CarSounds, FIELD(openDoor), FIELD(closeDoor))

class CarController : public VehicleDrive {
public:
    CarSounds carSounds;

protected:
    std::vector<DriveWheel> defaultWheels() const override;
};
REFLECT(CarController, BASE(VehicleDrive), FIELD(carSounds))

}  // namespace engine
