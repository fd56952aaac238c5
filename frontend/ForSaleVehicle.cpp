/*
 * Looks for the purchase key at start and at each disabling, and activates the linked vehicle once
 * the key exists.
 */
#include "frontend/ForSaleVehicle.h"

#include "platform/store/PrefStore.h"

bool ForSaleVehicle::bought() const {
    const engine::PrefStore* store = engine::PrefStore::current();
    return store && store->hasKey(gameObject().name);
}

void ForSaleVehicle::start() {
    if (bought()) {
        handOver();
        gameObject().setActive(false);
    }
}

// LiveGarage::Purchase saves the key before it deactivates this object, so the purchase is already
// visible here. A disabling without a purchase gives nothing away.
void ForSaleVehicle::onDisable() {
    if (bought()) handOver();
}

void ForSaleVehicle::handOver() {
    if (engine::GameObject* vehicle = unlocks.get()) vehicle->setActive(true);
}
