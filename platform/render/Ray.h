// platform/render/Ray.h — a half-line in world space (picking, aiming through the screen).
#pragma once

#include "platform/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
