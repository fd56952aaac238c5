/*
 * Exercises coroutine waits, delayed calls, the time scale and scene loads, and logs what happens
 * as it goes. The routines suspend at each co_await and resume in a later frame, so their locals
 * live across frames. Pause and Resume change the global time scale, not just this probe's timing.
 */
#include "platform/app/probes/RoutineProbe.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace engine {

void RoutineProbe::say(const std::string& what) {
    log::info(label + " " + what + " at " + formatFloat(static_cast<float>(Time::time())));
}

Routine RoutineProbe::Timed() {
    say("routine begins");
    co_await WaitForSeconds(seconds);
    say("routine ends");
}

// StopTimed finds the routine by this name, so both strings must stay equal.
void RoutineProbe::StartTimed() { startRoutine("Timed", Timed()); }
void RoutineProbe::StopTimed() { stopRoutine("Timed"); }

Routine RoutineProbe::CountFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        log::info(label + " frame " + std::to_string(i) + " of " + std::to_string(frames));
        // The wait follows the log: CountFrames(3) logs 0, 1 and 2, then waits once more before
        // ending. Zero or less logs nothing.
        co_await WaitForFrame();
    }
}

Routine RoutineProbe::Steps(int steps, float step) {
    for (int i = 0; i < steps; ++i) {
        // The wait comes first, so Steps(3, 0.5) logs "step 1" after about 0.5 seconds, not at
        // once.
        co_await WaitForSeconds(step);
        say("step " + std::to_string(i + 1));
    }
}

void RoutineProbe::Later() { invoke("Ping", seconds); }
void RoutineProbe::Ping() { say("ping"); }
void RoutineProbe::CancelPings() { cancelInvoke(); }
void RoutineProbe::Increment() { log::info(label + " counter " + std::to_string(++counter)); }
void RoutineProbe::Pause() { Time::setTimeScale(0.0f); }
void RoutineProbe::Resume() { Time::setTimeScale(1.0f); }

Routine RoutineProbe::LoadAsync(std::string sceneName) {
    if (GameObject* panel = loadingPanel.get()) panel->setActive(true);
    load_ = world().scenes().loadSceneAsync(sceneName);
    while (!load_->isDone()) {
        log::info(label + " progress " + formatFloat(load_->progress()));
        co_await WaitForFrame();
    }
    // Reached only when the load failed: a finished load replaced this scene.
    if (load_->failed()) {
        // Fetched again because the panel may have gone during the waits.
        if (GameObject* panel = loadingPanel.get()) panel->setActive(false);
        log::info(label + " load failed");
    }
}

void RoutineProbe::LoadNow(int buildIndex) { world().scenes().loadScene(buildIndex); }

}  // namespace engine
