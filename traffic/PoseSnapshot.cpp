#include "traffic/PoseSnapshot.h"

#include <cstring>

#include "platform/core/Transform.h"

using engine::Transform;

static_assert(sizeof(engine::Vec3) == 12 && sizeof(engine::Quat) == 16, "levels are compared bit for bit");

void PoseSnapshot::take(const Transform& transform) {
    depth_ = 0;
    int depth = 0;
    for (const Transform* t = &transform; t; t = t->parent()) {
        if (depth == kMaxDepth) return;  // too deep: stays empty
        levels_[static_cast<size_t>(depth++)] = {t->localPosition, t->localRotation, t->localScale};
    }
    depth_ = depth;
}

bool PoseSnapshot::matches(const Transform& transform) const {
    if (depth_ == 0) return false;
    int depth = 0;
    for (const Transform* t = &transform; t; t = t->parent()) {
        if (depth == depth_) return false;  // now deeper than when taken
        // Bit for bit: -0 and 0 may give different poses, and a NaN kept is the same NaN.
        const Level& level = levels_[static_cast<size_t>(depth++)];
        if (std::memcmp(&t->localPosition, &level.position, sizeof(engine::Vec3)) != 0 ||
            std::memcmp(&t->localRotation, &level.rotation, sizeof(engine::Quat)) != 0 ||
            std::memcmp(&t->localScale, &level.scale, sizeof(engine::Vec3)) != 0)
            return false;
    }
    return depth == depth_;
}
