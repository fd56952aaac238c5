/*
 * Registers the five weapon component types with the shared TypeRegistry; it has to run before
 * anything looks them up there, such as the loading of a scene.
 */
#include "platform/weapons/WeaponTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/weapons/DamageReceiver.h"
#include "platform/weapons/ObjectPool.h"
#include "platform/weapons/Projectile.h"
#include "platform/weapons/WeaponLauncher.h"
#include "platform/weapons/WeaponRack.h"

namespace engine {
void registerWeaponTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<WeaponRack>();
    r.add<WeaponLauncher>();
    r.add<Projectile>();
    r.add<DamageReceiver>();
    r.add<ObjectPool>();
}
}  // namespace engine
