// frontend/CarGarage.h — the showroom's display set: one object per vehicle, in the showroom's
// table order, exactly one of them shown at a time.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class CarGarage : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> _cars;

    // Hides the vehicle at index1, then shows the one at index2 (an index outside the set is
    // skipped).
    void SetCars(int index1, int index2);
};
REFLECT(CarGarage, FIELD(_cars), OPERATION(SetCars))
