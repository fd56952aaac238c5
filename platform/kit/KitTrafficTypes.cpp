/*
 * Puts the road, signal, spawner, control and camera components into the shared TypeRegistry, one
 * add per type. Besides the types listed in the header's comment, this also registers SignalLamp,
 * FollowTarget, NavObstacle and WorldEdge, so scenes that name those depend on this call as well.
 */
#include "platform/kit/KitTrafficTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/kit/ChaseCamera.h"
#include "platform/kit/ControlHub.h"
#include "platform/kit/FollowTarget.h"
#include "platform/kit/Junction.h"
#include "platform/kit/JunctionSignals.h"
#include "platform/kit/NavObstacle.h"
#include "platform/kit/SignalLamp.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficDirector.h"
#include "platform/kit/TrafficSpawner.h"
#include "platform/kit/WalkCamera.h"
#include "platform/kit/WorldEdge.h"

namespace engine {

void registerKitTrafficTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<PathNode>();
    r.add<Junction>();
    r.add<JunctionSignals>();
    r.add<SignalLamp>();
    r.add<TrafficSpawner>();
    r.add<ControlHub>();
    r.add<TrafficDirector>();
    r.add<WalkCamera>();
    r.add<ChaseCamera>();
    r.add<FollowTarget>();
    r.add<NavObstacle>();
    r.add<WorldEdge>();
}

}  // namespace engine
