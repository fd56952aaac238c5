#include "game/GameTypes.h"

#include "platform/core/TypeRegistry.h"
#include "level/LevelTypes.h"
#include "services/ServicesTypes.h"
#include "traffic/TrafficTypes.h"

void registerGameTypes() {
    // The game's components join here as they are built.
    registerServicesTypes();
    registerLevelTypes();
    registerTrafficTypes();
}
