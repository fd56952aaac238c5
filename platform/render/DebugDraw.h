// platform/render/DebugDraw.h — lines the developer's debug view draws over the 3D scene.
//
// The debug view is off unless a developer turns it on (F2 in a window, or --debug-view), so
// components ask enabled() before building any line and a normal run pays nothing. Lines live
// for the frame they were added in: the first line of a new frame drops the last frame's.
// Drawn by the window presenter on top of the scene, without depth (rays show through walls).
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace engine {

class World;

class DebugDraw {
public:
    struct Line {
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        Color color;
    };

    static bool enabled() { return enabled_; }
    static void setEnabled(bool on);

    // A segment from `origin` along `direction` (its length is the vector's), as debug rays are
    // drawn. Ignored while the view is off.
    static void ray(const World& world, Vec3 origin, Vec3 direction, Color color);
    static void line(const World& world, Vec3 from, Vec3 to, Color color);

    // The lines added during the world's current frame.
    static const std::vector<Line>& lines(const World& world);

private:
    static void roll(const World& world);

    static inline bool enabled_ = false;
    static inline const World* world_ = nullptr;
    static inline long long frame_ = 0;
    static inline std::vector<Line> lines_;
};

}  // namespace engine
