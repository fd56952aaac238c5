// platform/kit/WalkCamera.h — the third-person camera of the walking player. It sits behind and
// above its target and looks at the target's head; a ray from the head to where the camera
// wants to be keeps it in front of walls, so it never ends up inside a building. The game
// turns it off while the player drives (the chase camera takes over).
#pragma once

#include "platform/core/Component.h"

namespace engine {

class WalkCamera : public Component {
public:
    Ref<Transform> target;       // the walking player
    float distance = 4.0f;       // behind the target
    float height = 2.0f;         // above the target's feet
    float lookHeight = 1.5f;     // the point looked at, above the target's feet
    float followSpeed = 6.0f;    // how quickly the camera catches up (per second)
    LayerMask collisionMask;     // what the camera may not pass through
    float wallPadding = 0.3f;    // room kept between the camera and a wall

    void onEnable() override;
    void lateUpdate() override;
    // Puts the camera where it belongs at once (after a teleport, when switched on).
    void snap();

private:
    // Where the camera wants to be, already pulled in front of any wall.
    Vec3 wantedPosition(const Vec3& pivot, bool& blocked) const;
};
REFLECT(WalkCamera, FIELD(target), FIELD(distance), FIELD(height), FIELD(lookHeight), FIELD(followSpeed),
        FIELD(collisionMask), FIELD(wallPadding), OPERATION(snap))

}  // namespace engine
