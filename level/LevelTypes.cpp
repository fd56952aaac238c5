/*
 * Adds the level-play components to the engine's shared type registry, one add call per class;
 * registerGameTypes() runs this after the services and before the traffic types.
 */
#include "level/LevelTypes.h"

#include "level/GameManager.h"
#include "level/LevelStats.h"
#include "level/MissionManager.h"
#include "level/ObjectiveZone.h"
#include "level/PlayerSpawner.h"
#include "level/Timer.h"
#include "level/UIManager.h"
#include "platform/core/TypeRegistry.h"

void registerLevelTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::instance();
    r.add<LevelStats>();
    r.add<Timer>();
    r.add<GameManager>();
    r.add<UIManager>();
    r.add<PlayerSpawner>();
    r.add<ObjectiveZone>();
    r.add<MissionManager>();
}
