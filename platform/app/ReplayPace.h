// platform/app/ReplayPace.h — a record played in the window at its own pace (--replay FILE).
//
// Each recorded frame takes its recorded duration of wall time, divided by the speed. The
// window's keys steer the playing, never the game (the record's input does):
//   Space or P  pause / go on        N or Right  one frame, when paused
//   1, 2, 4     normal, twice and four times the speed
// Ahead of the wall clock it waits; behind it (fast play on a slow display), it draws only
// every few frames so the game time keeps up.
#pragma once

#include <chrono>

#include "platform/input/Input.h"

namespace engine {

class ReplayPace {
public:
    static constexpr int kMaxSkipped = 3;

    void key(Key key);
    bool paused() const { return paused_; }
    int speed() const { return speed_; }
    // Before a frame: false while paused with no step asked for.
    bool mayRun();
    // After a frame of `seconds` (as recorded): waits to keep the pace; true when it should be
    // drawn.
    bool afterFrame(float seconds);

private:
    void restart();

    bool paused_ = false;
    int steps_ = 0;
    int speed_ = 1;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_;
    double played_ = 0.0;  // wall seconds the frames since start_ should have taken
    int skipped_ = 0;
};

}  // namespace engine
