/*
 * Puts the effects components into the shared type registry, one add call per type. Each call is a
 * template that names its type, so a new component needs both its include and its own line here.
 */
#include "effects/EffectsTypes.h"

#include "effects/CommonOnScreenControl.h"
#include "effects/ItweeEffectGenerator.h"
#include "effects/NextTargetCehcker.h"
#include "effects/ObjectSpawner.h"
#include "effects/SelfDisable.h"
#include "effects/Waypoint.h"
#include "effects/materialChanger.h"
#include "effects/tankOnDestroyed.h"
#include "platform/core/TypeRegistry.h"

void registerEffectsTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::instance();
    r.add<materialChanger>();
    r.add<SelfDisable>();
    r.add<Waypoint>();
    r.add<NextTargetCehcker>();
    r.add<tankOnDestroyed>();
    r.add<ObjectSpawner>();
    r.add<CommonOnScreenControl>();
    r.add<ItweeEffectGenerator>();
}
