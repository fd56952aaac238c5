// platform/audio/AudioProfile.h — what the game's sound costs the simulating thread, when a
// benchmark asks: the mixers' frames and the vehicles' voices add their time while it is on.
#pragma once

#include <chrono>

namespace engine {

class AudioProfile {
public:
    static void setEnabled(bool on) { enabled_ = on; }
    static bool enabled() { return enabled_; }
    static double seconds() { return seconds_; }
    static void reset() { seconds_ = 0.0; }

    // Adds its own life to seconds() while profiling is on.
    class Scope {
    public:
        Scope() : on_(enabled_) {
            if (on_) start_ = std::chrono::steady_clock::now();
        }
        ~Scope() {
            if (on_) seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool on_;
        std::chrono::steady_clock::time_point start_;
    };

private:
    static inline bool enabled_ = false;
    static inline double seconds_ = 0.0;
};

}  // namespace engine
