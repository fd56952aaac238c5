/*
 * Keeps one static list of segments, belonging to a single world and frame. Adding and reading
 * both go through `roll` first, which empties the list when either has changed.
 */
#include "platform/render/DebugDraw.h"

#include "platform/core/World.h"

namespace engine {

void DebugDraw::setEnabled(bool on) {
    enabled_ = on;
    if (!on) lines_.clear();
}

void DebugDraw::roll(const World& world) {
    if (world_ != &world || frame_ != world.clock().frame) {
        world_ = &world;
        frame_ = world.clock().frame;
        lines_.clear();
    }
}

void DebugDraw::line(const World& world, Vec3 from, Vec3 to, Color color) {
    if (!enabled_) return;
    // Must precede the push, or the segment would join stale ones.
    roll(world);
    lines_.push_back({from, to, color});
}

void DebugDraw::ray(const World& world, Vec3 origin, Vec3 direction, Color color) {
    line(world, origin, origin + direction, color);
}

const std::vector<DebugDraw::Line>& DebugDraw::lines(const World& world) {
    roll(world);
    return lines_;
}

}  // namespace engine
