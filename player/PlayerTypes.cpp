#include "player/PlayerTypes.h"

#include "platform/core/TypeRegistry.h"
#include "player/ArrowHandler.h"
#include "player/MinimapHandler.h"

void registerPlayerTypes() {
    [[maybe_unused]] engine::TypeRegistry& r = engine::TypeRegistry::instance();
    r.add<ArrowHandler>();
    r.add<MinimapHandler>();
}
