#include "player/PlayerTypes.h"

#include "platform/core/TypeRegistry.h"

void registerPlayerTypes() {
    [[maybe_unused]] engine::TypeRegistry& r = engine::TypeRegistry::instance();
}
