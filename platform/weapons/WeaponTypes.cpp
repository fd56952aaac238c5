#include "platform/weapons/WeaponTypes.h"

#include "platform/core/TypeRegistry.h"

namespace engine {
void registerWeaponTypes() { [[maybe_unused]] TypeRegistry& r = TypeRegistry::instance(); }
}  // namespace engine
