/*
 * Gathers the component registrations of the services, level, traffic, effects, player and
 * frontend code behind one function, which main() passes to the engine as a hook.
 */
#include "game/GameTypes.h"

#include "platform/core/TypeRegistry.h"
#include "effects/EffectsTypes.h"
#include "frontend/FrontendTypes.h"
#include "level/LevelTypes.h"
#include "player/PlayerTypes.h"
#include "services/ServicesTypes.h"
#include "traffic/TrafficTypes.h"

void registerGameTypes() {
    // The game's components join here as they are built.
    registerServicesTypes();
    registerLevelTypes();
    registerTrafficTypes();
    registerEffectsTypes();
    registerPlayerTypes();
    registerFrontendTypes();
}
