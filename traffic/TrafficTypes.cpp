/*
 * Puts AIVehicle into the engine's shared type registry when called.
 */
#include "traffic/TrafficTypes.h"

#include "platform/core/TypeRegistry.h"
#include "traffic/AIVehicle.h"

void registerTrafficTypes() { engine::TypeRegistry::instance().add<AIVehicle>(); }
