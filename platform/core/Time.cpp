/*
 * Answers time queries from the current world's clock, looked up anew on each call, so a change of
 * world takes effect at once.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/World.h"

namespace engine {
namespace {
// Without a current world this gives a fallback clock: time, delta and frame 0, scale 1 until set.
Clock& clock() {
    static Clock fallback;
    World* w = World::current();
    return w ? w->clock() : fallback;
}
}  // namespace

float Time::deltaTime() {
    const Clock& c = clock();
    return c.inFixedStep ? Clock::kFixedStep : c.delta;
}
float Time::unscaledDeltaTime() { return clock().unscaledDelta; }
float Time::timeScale() { return clock().scale; }
void Time::setTimeScale(float scale) { clock().scale = std::max(0.0f, scale); }
double Time::time() { return clock().gameTime; }
double Time::unscaledTime() { return clock().unscaledTime; }
long long Time::frameCount() { return clock().frame; }

}  // namespace engine
