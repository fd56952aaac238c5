#include "platform/app/WebLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace engine::web {
namespace {

std::function<bool()> g_step;
bool g_onOwnStack = false;
constexpr size_t kOwnStackBytes = 8u << 20;
std::function<int()> g_exitCode;

void oneAnimationFrame() {
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    static bool first = true;
    bool more = true;
    do {
        more = g_step();
        // A headless run (a replay) is not paced to the display; it still yields to the page
        // every ~12 ms so the tab stays responsive.
    } while (more && Application::headless() && Clock::now() - begin < std::chrono::milliseconds(12));
    if (first) {
        first = false;
        EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    }
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = g_exitCode ? g_exitCode() : 0;
    log::info("the run has ended (exit code " + std::to_string(code) + ")");
    EM_ASM({ if (Module.onRunEnded) Module.onRunEnded($0); }, code);
}

}  // namespace

int runOnOwnStack(const std::function<int()>& program) {
    // Never freed: the program runs on it for as long as the page lives.
    static char* const stack = static_cast<char*>(std::aligned_alloc(16, kOwnStackBytes));
    g_onOwnStack = true;
    // From here on the calls this function makes push their frames onto the new stack.
    EM_ASM({ stackRestore($0); }, stack + kOwnStackBytes);
    return program();
}

bool onOwnStack() { return g_onOwnStack; }

void runFrames(std::function<bool()> step, std::function<int()> exitCode) {
    g_step = std::move(step);
    g_exitCode = std::move(exitCode);
    emscripten_set_main_loop(oneAnimationFrame, 0, 1);
    __builtin_unreachable();
}

}  // namespace engine::web
#endif
