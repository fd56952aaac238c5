// platform/kit/FollowTarget.h — keeps an object over whoever the player is: the vehicle the
// chase camera follows while that camera is on, otherwise `target` (the walking player). Only
// x and z follow; the object keeps its height and rotation, so an overhead minimap camera stays
// north-up at its altitude while the player crosses the city.
#pragma once

#include "platform/core/Component.h"
#include "platform/kit/ChaseCamera.h"

namespace engine {

class FollowTarget : public Component {
public:
    Ref<Transform> target;          // followed on foot
    Ref<ChaseCamera> vehicleCamera;  // its target is followed while it is on (optional)

    // What is followed this frame; nullptr when neither is set.
    Transform* followed() const;

    void lateUpdate() override;
};
REFLECT(FollowTarget, FIELD(target), FIELD(vehicleCamera))

}  // namespace engine
