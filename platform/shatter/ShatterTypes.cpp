/*
 * Adds the component that breaks objects and the one its pieces carry to the shared type registry.
 */
#include "platform/shatter/ShatterTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/shatter/ShatterFragment.h"
#include "platform/shatter/Shatterer.h"

namespace engine {
void registerShatterTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<Shatterer>();
    r.add<ShatterFragment>();
}
}  // namespace engine
