/*
 * Hands ThirdPersonCharacter to the shared TypeRegistry instance, one add call per component type.
 */
#include "platform/character/CharacterTypes.h"

#include "platform/character/ThirdPersonCharacter.h"
#include "platform/core/TypeRegistry.h"

namespace engine {
void registerCharacterTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<ThirdPersonCharacter>();
}
}  // namespace engine
