// platform/core/Time.h — game time, frame time and the time scale.
//
// Game time advances by the frame's unscaled duration × the time scale, at most kMaxFrameTime a
// frame. Physics steps run at a fixed 0.02 s of game time, zero or more per frame (none at time
// scale 0, at most kMaxStepsPerFrame). Inside a physics step deltaTime() is the fixed step. The
// time scale is process-wide: it survives scene loads.
//
// The bound is what keeps a slow frame from snowballing: without it a frame that took long asks
// the next for more physics steps, which makes that one longer still. Past the bound game time
// runs slower than the clock (unscaledTime keeps the clock's pace) and never catches up.
#pragma once

namespace engine {

struct Clock {
    static constexpr float kFixedStep = 0.02f;
    // A slow frame never asks for more physics steps than this, nor for more game time than
    // they cover: below 10 frames a second the game slows down instead.
    static constexpr int kMaxStepsPerFrame = 5;
    static constexpr float kMaxFrameTime = 0.1f;  // kMaxStepsPerFrame steps (5 × 0.02f rounds below 0.1f)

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
