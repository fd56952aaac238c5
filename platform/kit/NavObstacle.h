// platform/kit/NavObstacle.h — marks a walking figure (the player on foot) as an obstacle of the
// given size for whatever plans a way round it. Its enabled flag is what matters today: the
// boarding sequence switches it off while the player rides, so nothing keeps clear of a
// figure that is sitting in a car. Traffic keeps clear of the player through its own sensing.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class NavObstacle : public Component {
public:
    float radius = 0.4f;  // metres round the object's origin
    float height = 1.8f;  // metres up from the origin
};
REFLECT(NavObstacle, FIELD(radius), FIELD(height))

}  // namespace engine
