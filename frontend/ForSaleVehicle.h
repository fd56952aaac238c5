// frontend/ForSaleVehicle.h — what a roadside vehicle bought at a shop gives the player: the
// for-sale display (tagged "LiveVehicle") is hidden by the purchase, and the drivable vehicle
// that stood hidden in its place comes out, at once and at every later start.
#pragma once

#include "platform/core/Component.h"

class ForSaleVehicle : public engine::Component {
public:
    // The drivable vehicle the purchase gives; hidden in the scene until bought.
    engine::Ref<engine::GameObject> unlocks;

    void start() override;
    void onDisable() override;

    // Bought: the saved progress holds a key with this object's name (any value).
    bool bought() const;

private:
    void handOver();
};
REFLECT(ForSaleVehicle, FIELD(unlocks))
