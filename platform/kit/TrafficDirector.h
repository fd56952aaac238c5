// platform/kit/TrafficDirector.h — the kit's view of the player: the walking and chase cameras,
// and `player`, the walking camera's transform (traffic brakes within 5 units of it). It makes
// itself the class-wide `manager` when it wakes, before any vehicle's scene start reads it.
#pragma once

#include "platform/core/Component.h"
#include "platform/kit/ChaseCamera.h"
#include "platform/kit/WalkCamera.h"

namespace engine {

class TrafficDirector : public Component {
public:
    static inline Ref<TrafficDirector> manager;

    Ref<WalkCamera> playerCamera;
    Ref<ChaseCamera> vehicleCamera;
    Ref<Transform> player;

    void awake() override;
    // Where the player looks at the city from: the chase camera while it is on, otherwise the
    // walking camera, otherwise `player`. nullptr when none is set.
    Transform* viewpoint() const;
};
REFLECT(TrafficDirector, FIELD(playerCamera), FIELD(vehicleCamera), FIELD(player))

}  // namespace engine
