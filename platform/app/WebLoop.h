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

// Runs `program` on a stack of its own. Handing the loop to the browser unwinds the C++ stack
// (and each exception landing pad on the way gives its frames back), so the program's locals,
// which the frame steps use, must live where no later call reuses the memory.
int runOnOwnStack(const std::function<int()>& program);
bool onOwnStack();

}  // namespace engine::web
#endif
