// platform/core/Time.h — game time, frame time and the time scale.
//
// Game time advances by the frame's unscaled duration × the time scale. Physics steps run at
// a fixed 0.02 s of game time, zero or more per frame (none at time scale 0). Inside a physics
// step deltaTime() is the fixed step. The time scale is process-wide: it survives scene loads.
#pragma once

namespace engine {

struct Clock {
    static constexpr float kFixedStep = 0.02f;
    // A slow frame never asks for more than this much game time (avoids a spiral of steps).
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    double gameTime = 0.0;
    double unscaledTime = 0.0;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float scale = 1.0f;
    long long frame = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return Clock::kFixedStep; }
    static float timeScale();
    static void setTimeScale(float scale);  // negative values are taken as 0
    static double time();
    static double unscaledTime();
    static long long frameCount();
};

}  // namespace engine
