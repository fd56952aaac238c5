// traffic/PoseSnapshot.h — the local values of a transform and of each of its parents up to the
// root.
//
// A world pose is worked out from these values alone, so while a snapshot still matches, a pose
// worked out when it was taken is exactly the one working it out again would give. Comparing
// them costs a fraction of working out a road node's position through its road and the road
// network above it, which every driver does for its nodes every frame.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace engine {
class Transform;
}

class PoseSnapshot {
public:
    // Deeper hierarchies are not taken: such a snapshot never matches.
    static constexpr int kMaxDepth = 4;

    void take(const engine::Transform& transform);
    bool matches(const engine::Transform& transform) const;
    void clear() { depth_ = 0; }

private:
    struct Level {
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Vec3 scale{1.0f};
    };
    std::array<Level, kMaxDepth> levels_{};
    int depth_ = 0;  // levels taken; 0 = nothing (matches nothing)
};
