// platform/app/probes/RoutineProbe.h — timed routines, delayed calls and loads on demand, each
// step logged with the game time, so scripts can check waits, pauses and progress.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace engine {

class AsyncLoad;

class RoutineProbe : public Component {
public:
    std::string label = "timer";
    float seconds = 1.0f;
    int counter = 0;
    Ref<GameObject> loadingPanel;

    // A routine that logs, waits `seconds` of game time, and logs again.
    Routine Timed();
    // Starts Timed under its own name (for bindings that start it).
    void StartTimed();
    void StopTimed();
    // Logs every frame for `frames` frames (one-frame waits ignore the time scale).
    Routine CountFrames(int frames);
    // `steps` waits of `step` seconds each, logging each.
    Routine Steps(int steps, float step);
    void Later();  // delayed call of Ping after `seconds`
    void Ping();
    void CancelPings();
    void Increment();
    void Pause();
    void Resume();
    // Loads a scene asynchronously behind `loadingPanel`, logging progress every frame.
    Routine LoadAsync(std::string sceneName);
    void LoadNow(int buildIndex);

private:
    void say(const std::string& what);
    std::shared_ptr<AsyncLoad> load_;
};
REFLECT(RoutineProbe, FIELD(label), FIELD(seconds), FIELD(counter), FIELD(loadingPanel), OPERATION(Timed),
        OPERATION(StartTimed), OPERATION(StopTimed), OPERATION(CountFrames), OPERATION(Steps), OPERATION(Later),
        OPERATION(Ping), OPERATION(CancelPings), OPERATION(Increment), OPERATION(Pause), OPERATION(Resume),
        OPERATION(LoadAsync), OPERATION(LoadNow))

}  // namespace engine
