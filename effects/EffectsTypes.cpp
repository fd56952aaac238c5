#include "effects/EffectsTypes.h"

#include "platform/core/TypeRegistry.h"

void registerEffectsTypes() {
    [[maybe_unused]] engine::TypeRegistry& r = engine::TypeRegistry::instance();
}
