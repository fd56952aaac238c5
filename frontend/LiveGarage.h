// frontend/LiveGarage.h — a roadside vehicle shop: when a for-sale vehicle (tagged
// "LiveVehicle", with its Vehicle stats) comes into the shop's trigger volume the stats panel
// shows its bars and price, and Purchase buys it with coins. A bought vehicle is remembered by
// its object's name (a key in the saved progress) and hidden; what stands behind it is the
// scene's business.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class LiveGarage : public engine::Component {
    REFLECTED(LiveGarage);

public:
    engine::Ref<engine::GameObject> vehicleStatPanel;
    engine::Ref<engine::GameObject> notEnoughCash;
    engine::Ref<engine::Slider> speed;
    engine::Ref<engine::Slider> braking;
    engine::Ref<engine::Slider> handling;
    engine::Ref<engine::Text> priceTxt;
    int price = 0;

private:
    std::string vehicleName;

public:
    engine::Ref<engine::GameObject> currentVehicleIdentifier;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    void Purchase();
};
REFLECT(LiveGarage, FIELD(vehicleStatPanel), FIELD(notEnoughCash), FIELD(speed), FIELD(braking), FIELD(handling),
        FIELD(priceTxt), FIELD(price), FIELD(vehicleName), FIELD(currentVehicleIdentifier), OPERATION(Purchase))
