// frontend/Vehicle.h — the stats of a vehicle that stands in the city, as a roadside shop shows
// them: three bars and a price in coins.
#pragma once

#include "platform/core/Component.h"

class Vehicle : public engine::Component {
public:
    float vehicleSpeed = 0.0f;
    float vehicleHandling = 0.0f;
    float vehicleBraking = 0.0f;
    int price = 0;
};
REFLECT(Vehicle, FIELD(vehicleSpeed), FIELD(vehicleHandling), FIELD(vehicleBraking), FIELD(price))
