/*
 * Puts five engine types into the one shared type registry, where other code can look them up by
 * name.
 */
#include "platform/core/SceneGlue.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

void registerPlatformTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<Transform>();
    r.add<OnSceneStart>();
    r.add<AfterDelay>();
    r.add<EveryFrame>();
    r.add<OnFocusLost>();
}

}  // namespace engine
