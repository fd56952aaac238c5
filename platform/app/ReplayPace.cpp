/*
 * Keeps replayed frames in step with the steady clock. mayRun() decides whether a frame runs;
 * afterFrame() then compares the scaled time played with the wall time since start_, and either
 * sleeps or lets drawing be skipped. Pausing, going on and changing speed restart both counts, so
 * time spent paused is not taken for lag.
 */
#include "platform/app/ReplayPace.h"

#include <thread>

#include "platform/core/Log.h"

namespace engine {

void ReplayPace::restart() {
    start_ = std::chrono::steady_clock::now();
    played_ = 0.0;
    started_ = true;
}

void ReplayPace::key(Key key) {
    if (key == Key::Space || key == Key::P) {
        paused_ = !paused_;
        steps_ = 0;
        restart();
        log::info(paused_ ? "replay paused" : "replay goes on");
    } else if ((key == Key::N || key == Key::Right) && paused_) {
        ++steps_;
    } else if (key == Key::Num1 || key == Key::Num2 || key == Key::Num4) {
        speed_ = key == Key::Num1 ? 1 : key == Key::Num2 ? 2 : 4;
        restart();
        log::info("replay at " + std::to_string(speed_) + "x");
    }
}

bool ReplayPace::mayRun() {
    if (!paused_) return true;
    if (steps_ == 0) return false;
    --steps_;
    return true;
}

bool ReplayPace::afterFrame(float seconds) {
    if (!started_) restart();
    if (paused_) return true;  // a step is always shown
    played_ += static_cast<double>(seconds) / speed_;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (played_ > wall) {
        std::this_thread::sleep_for(std::chrono::duration<double>(played_ - wall));
        skipped_ = 0;
        return true;
    }
    if (played_ < wall - 1.0) restart();  // far behind (a stall): keep the pace from here
    // When behind, three frames in a row go undrawn and the fourth is drawn, so the picture keeps
    // moving.
    if (++skipped_ <= kMaxSkipped) return false;
    skipped_ = 0;
    return true;
}

}  // namespace engine
