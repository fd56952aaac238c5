/*
 * Publishes the director and answers where the player looks from; the last one to wake holds
 * `manager`, and without a walking camera `player` keeps its scene value.
 */
#include "platform/kit/TrafficDirector.h"

namespace engine {

void TrafficDirector::awake() {
    manager = refTo(this);
    if (WalkCamera* walk = playerCamera.get()) player = refTo(&walk->transform());
}

Transform* TrafficDirector::viewpoint() const {
    if (ChaseCamera* chase = vehicleCamera.get(); chase && chase->isActiveAndEnabled()) return &chase->transform();
    if (WalkCamera* walk = playerCamera.get(); walk && walk->isActiveAndEnabled()) return &walk->transform();
    return player.get();
}

}  // namespace engine
