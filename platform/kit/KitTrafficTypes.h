// platform/kit/KitTrafficTypes.h — registers the kit's road, traffic, control and camera types.
#pragma once

namespace engine {

// PathNode, Junction, JunctionSignals, TrafficSpawner, ControlHub, TrafficDirector, WalkCamera
// and ChaseCamera, by the names scene files use.
void registerKitTrafficTypes();

}  // namespace engine
