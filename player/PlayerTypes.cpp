#include "player/PlayerTypes.h"

#include "platform/core/TypeRegistry.h"
#include "player/WalkingCharacter.h"
#include "player/WalkingInput.h"

void registerPlayerTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::instance();
    r.add<WalkingCharacter>();
    r.add<WalkingInput>();
}
