// platform/app/WebLoop.h — the frame loop in the browser. The page cannot block: the browser
// calls one step per animation frame, and the program's own loop hands its frame step here.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <functional>

namespace engine::web {

// Calls `step` once per animation frame (headless runs: as many as fit in a frame's time) until
// it answers false, then stops the loop and tells the page the run's exit code. Never returns:
// the caller's locals stay alive for the steps.
[[noreturn]] void runFrames(std::function<bool()> step, std::function<int()> exitCode);

}  // namespace engine::web
#endif
