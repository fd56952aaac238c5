#include "platform/character/CharacterTypes.h"

#include "platform/core/TypeRegistry.h"

namespace engine {
void registerCharacterTypes() { [[maybe_unused]] TypeRegistry& r = TypeRegistry::instance(); }
}  // namespace engine
