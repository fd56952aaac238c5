// platform/kit/KitDriveTypes.h — registers the kit's drive components and rigs.
#pragma once

namespace engine {

// CarController, BikeController, CarRig, BikeRig, DriverFigure and SceneDriver, by the names
// scene files use.
void registerKitDriveTypes();

}  // namespace engine
