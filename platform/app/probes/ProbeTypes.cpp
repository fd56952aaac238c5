/*
 * Registers both probe component types with the one TypeRegistry instance when
 * registerProbeTypes() is called.
 */
#include "platform/app/probes/LifecycleProbe.h"
#include "platform/app/probes/RoutineProbe.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

void registerProbeTypes() {
    TypeRegistry::instance().add<LifecycleProbe>();
    TypeRegistry::instance().add<RoutineProbe>();
}

}  // namespace engine
