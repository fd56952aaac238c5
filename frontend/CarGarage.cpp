/*
 * Swaps the displayed car by deactivating one entry and activating another through a helper that
 * ignores bad indexes and empty references.
 */
#include "frontend/CarGarage.h"

namespace {

void show(const std::vector<engine::Ref<engine::GameObject>>& cars, int index, bool on) {
    if (index < 0 || index >= static_cast<int>(cars.size())) return;
    if (engine::GameObject* car = cars[static_cast<size_t>(index)].get()) car->setActive(on);
}

}  // namespace

void CarGarage::SetCars(int index1, int index2) {
    // Hiding comes first so that equal indexes still leave the car visible.
    show(_cars, index1, false);
    show(_cars, index2, true);
}
