#include "frontend/LiveGarage.h"

#include "frontend/Vehicle.h"
#include "platform/core/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/store/PrefStore.h"

namespace {

constexpr const char* kForSaleTag = "LiveVehicle";

using engine::show;

}  // namespace

void LiveGarage::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    // Other colliders, such as the player's, pass through the same trigger and must not open the
    // panel.
    if (object.tag != kForSaleTag) return;
    currentVehicleIdentifier = engine::refTo(&object);
    engine::PrefStore* store = engine::PrefStore::current();
    // The mere presence of the key means sold, whatever its value. A vehicle bought earlier is
    // hidden again here and the panel is left as it was.
    if (store && store->hasKey(object.name)) {
        engine::log::info(object.name);
        object.setActive(false);
        return;
    }
    show(vehicleStatPanel, true);
    const Vehicle* stats = object.getComponent<Vehicle>();
    if (!stats) {
        // Every for-sale vehicle carries its stats; without them it is shown as free of stats
        // and price rather than with the last vehicle's.
        engine::log::warn("for-sale vehicle '" + object.name + "' has no Vehicle stats");
    }
    if (engine::Slider* s = speed.get()) s->setValue(stats ? stats->vehicleSpeed : 0.0f);
    if (engine::Slider* s = braking.get()) s->setValue(stats ? stats->vehicleBraking : 0.0f);
    if (engine::Slider* s = handling.get()) s->setValue(stats ? stats->vehicleHandling : 0.0f);
    // Purchase charges this field, so it must always match the price shown on the panel.
    price = stats ? stats->price : 0;
    if (engine::Text* t = priceTxt.get()) t->setText(std::to_string(price));
    vehicleName = object.name;
}

// Only the panel is hidden here; the stored price and name stay until the next unsold vehicle
// enters and overwrites them.
void LiveGarage::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().tag == kForSaleTag) show(vehicleStatPanel, false);
}

void LiveGarage::Purchase() {
    engine::PrefStore* store = engine::PrefStore::current();
    const int balance = store ? store->getInt("Scores", 0) : 0;
    engine::log::info("price CHKKKKER :" + std::to_string(price) + "  score :" + std::to_string(balance));
    engine::GameObject* vehicle = currentVehicleIdentifier.get();
    if (!vehicle || vehicleName.empty()) {
        // The buy control pressed with no vehicle ever met: there is nothing to buy, and an
        // empty name must not become a saved key.
        engine::log::warn("Purchase: no for-sale vehicle has come to this shop");
        show(vehicleStatPanel, false);
        return;
    }
    if (balance < price) {
        engine::log::info("Not Enough Cash");
        show(vehicleStatPanel, false);
        show(notEnoughCash, true);
        return;
    }
    engine::log::info("unlocked");
    if (store) {
        // The coins and the vehicle they buy are saved together, or neither is.
        engine::PrefStore::Transaction together(store);
        store->setInt("Scores", balance - price);
        store->setInt(vehicleName, 1);
        store->setInt(vehicle->name, 1);
    }
    vehicle->setActive(false);
    show(vehicleStatPanel, false);
    engine::log::info("vehicle Purchase");
}
