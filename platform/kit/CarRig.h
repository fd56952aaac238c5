// platform/kit/CarRig.h — a car's boarding points (handle, driver door, seat), its chase
// camera setting and its driver figure (see VehicleRig.h).
#pragma once

#include "platform/kit/VehicleRig.h"

namespace engine {

class CarRig : public VehicleRig {
public:
    Ref<Transform> door;  // the driver's door, swung by the boarding sequence
};
REFLECT(CarRig, BASE(VehicleRig), FIELD(door))

}  // namespace engine
