// platform/core/Application.h — what the game asks of the operating system.
#pragma once

#include <string>

namespace engine {

class Application {
public:
    // Opens a link in the system's browser. Only http and https links are opened, started with
    // an argument vector (never through a shell); headless runs only log the link.
    // Returns false for a refused link.
    static bool openUrl(const std::string& url);
    static void quit();
    // The display never sleeps while the game asks so (the presenter applies it).
    static void setNeverSleep(bool never);
    static bool neverSleep();
    static void setHeadless(bool headless);
    static bool headless();
};

}  // namespace engine
