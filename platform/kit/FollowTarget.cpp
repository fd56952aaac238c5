/*
 * Picks a transform afresh on each late update and moves above it; a chase camera that is on but
 * has no target falls back to `target`.
 */
#include "platform/kit/FollowTarget.h"

namespace engine {

Transform* FollowTarget::followed() const {
    if (ChaseCamera* chase = vehicleCamera.get(); chase && chase->isActiveAndEnabled() && chase->target)
        return chase->target.get();
    return target.get();
}

void FollowTarget::lateUpdate() {
    Transform* t = followed();
    if (!t) return;
    const Vec3 at = t->position();
    Vec3 here = transform().position();
    here.x = at.x;
    here.z = at.z;
    transform().setPosition(here);
}

}  // namespace engine
