/*
 * Puts the vehicle controllers, the rigs and the two driver components into the shared
 * TypeRegistry; a further drive type needs its include and its own add here.
 */
#include "platform/kit/KitDriveTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/kit/BikeController.h"
#include "platform/kit/BikeRig.h"
#include "platform/kit/CarController.h"
#include "platform/kit/CarRig.h"
#include "platform/kit/DriverFigure.h"
#include "platform/kit/SceneDriver.h"

namespace engine {

void registerKitDriveTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<CarController>();
    r.add<BikeController>();
    r.add<CarRig>();
    r.add<BikeRig>();
    r.add<DriverFigure>();
    r.add<SceneDriver>();
}

}  // namespace engine
