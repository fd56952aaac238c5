// platform/tween/TweenClock.cpp
#include "platform/tween/TweenClock.h"

#include <cmath>

namespace engine {

// The tests are written as > 0 so that NaN becomes 0 as well.
TweenClock::TweenClock(float duration, float delay, EaseType ease, LoopType loop)
    : duration_(duration > 0.0f ? duration : 0.0f),
      delay_(delay > 0.0f ? delay : 0.0f),
      ease_(ease),
      loop_(loop) {}

float TweenClock::advance(float dt) {
    if (dt > 0.0f) elapsed_ += dt;  // also rejects NaN
    return progress();
}

long long TweenClock::legs() const {
    if (!started()) return 0;
    if (duration_ <= 0.0f) return 1;
    return static_cast<long long>(std::floor((elapsed_ - delay_) / duration_));
}

float TweenClock::linearProgress() const {
    if (!started()) return 0.0f;
    // A zero duration counts as complete at once, which also keeps the divisions below from
    // dividing by zero.
    if (duration_ <= 0.0f) return 1.0f;
    const double active = elapsed_ - delay_;
    if (loop_ == LoopType::none) return active >= duration_ ? 1.0f : static_cast<float>(active / duration_);

    const double leg = std::floor(active / duration_);
    double phase = (active - leg * duration_) / duration_;
    if (phase < 0.0) phase = 0.0;  // rounding just below a leg boundary
    if (phase > 1.0) phase = 1.0;
    // Odd legs run backwards: with duration 2 and 2.5 s since the delay, leg is 1 and phase 0.25,
    // so pingPong gives 0.75 where loop gives 0.25.
    if (loop_ == LoopType::pingPong && std::fmod(leg, 2.0) != 0.0) phase = 1.0 - phase;
    return static_cast<float>(phase);
}

bool TweenClock::finished() const {
    // A clock still in its delay is unfinished even with duration 0.
    if (loop_ != LoopType::none || !started()) return false;
    return duration_ <= 0.0f || elapsed_ - delay_ >= duration_;
}

}  // namespace engine
