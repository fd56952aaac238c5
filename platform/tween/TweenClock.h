// platform/tween/TweenClock.h — where a tween is along its curve, as game time passes.
//
// A clock waits `delay` seconds, then runs linear progress from 0 to 1 over `duration`
// seconds and hands it through the easing curve. With LoopType::none it then stays at the
// end and is finished; loop and pingPong never finish. Time past a loop's end carries into the
// next leg, so a clock advanced in big or small steps lands on the same progress. A duration
// of 0 (or less) jumps straight to the end once the delay is over.
// The clock only counts the time it is given: the caller passes game time, so a time scale
// of 0 holds it.
#pragma once

#include "platform/tween/EaseType.h"
#include "platform/tween/LoopType.h"

namespace engine {

class TweenClock {
public:
    TweenClock() = default;
    // Negative duration or delay are taken as 0.
    TweenClock(float duration, float delay, EaseType ease = EaseType::linear, LoopType loop = LoopType::none);

    // Adds dt seconds (negative or NaN dt counts as 0) and returns the eased progress.
    float advance(float dt);

    // Eased progress at the current time.
    float progress() const { return ease(ease_, linearProgress()); }
    // Progress before easing, 0..1, already folded back on a ping-pong's return leg.
    float linearProgress() const;
    // True once the delay is over.
    bool started() const { return elapsed_ >= delay_; }
    // True once a non-looping clock reached its end; never for loop and pingPong.
    bool finished() const;
    // Completed legs since the delay ended (a ping-pong's way there and way back count one each).
    long long legs() const;

    void restart() { elapsed_ = 0.0; }

    float duration() const { return duration_; }
    float delay() const { return delay_; }
    EaseType easeType() const { return ease_; }
    LoopType loopType() const { return loop_; }
    double elapsed() const { return elapsed_; }

private:
    float duration_ = 0.0f;
    float delay_ = 0.0f;
    EaseType ease_ = EaseType::linear;
    LoopType loop_ = LoopType::none;
    double elapsed_ = 0.0;  // double so a long-running loop does not drift
};

}  // namespace engine
