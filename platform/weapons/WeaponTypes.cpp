#include "platform/weapons/WeaponTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/weapons/WeaponRack.h"

namespace engine {
void registerWeaponTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<WeaponRack>();
}
}  // namespace engine
