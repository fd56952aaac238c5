// platform/kit/BikeRig.h — a motorbike's boarding points (handle, seat), its chase camera
// setting and its rider figure (see VehicleRig.h). Bikes have no door.
#pragma once

#include "platform/kit/VehicleRig.h"

namespace engine {

class BikeRig : public VehicleRig {};
REFLECT(BikeRig, BASE(VehicleRig))

}  // namespace engine
