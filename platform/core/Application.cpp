#include "platform/core/Application.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/World.h"

extern char** environ;

namespace engine {
namespace {
bool g_headless = true;
bool g_neverSleep = false;

bool isWebLink(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!starts("https://") && !starts("http://")) return false;
    for (unsigned char c : url)
        if (std::iscntrl(c) || c == ' ') return false;
    return true;
}
}  // namespace

bool Application::openUrl(const std::string& url) {
    if (!isWebLink(url)) {
        log::warn("refused to open a link that is not http or https: " + url);
        return false;
    }
    log::info("open link " + url);
    if (g_headless) return true;
#if defined(__EMSCRIPTEN__)
    // The page's browser opens it in a new tab; the text goes over as data, never as script.
    const int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; }, url.c_str());
    (void)opened;  // noopener makes window.open answer null even when the tab opened
    return true;
#else
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        log::warn("could not start the browser (xdg-open)");
        return false;
    }
    // Reap it off the frame path.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

void Application::quit() {
    if (World* w = World::current()) w->requestQuit();
}

void Application::setNeverSleep(bool never) { g_neverSleep = never; }
bool Application::neverSleep() { return g_neverSleep; }
void Application::setHeadless(bool headless) { g_headless = headless; }
bool Application::headless() { return g_headless; }

}  // namespace engine
