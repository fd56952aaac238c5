// Menu scene changes: each change the player makes from the menus, started by its control,
// timed from the press to the first frame of the new scene, with the longest frame while the
// loading bar shows (it must keep moving) and the frame that puts the new scene in place (its
// wake-ups and start). Frame times are the world's own work, without drawing. Prints figures;
// asserts nothing.
// Then the longest frame of each step of the load (reading, parsing, building, resolving,
// ready, activating), with frames run back to back and paced at 60 frames a second as a window
// runs them (the rest of each 16.7 ms slept, as the wait for the display would): a parse on its
// own thread goes on during that rest.
//   frontend_bench [RUNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "bench/HeadlessGame.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/mainMenu.h"
#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Change {
    const char* name;
    const char* from;
    const char* to;
    std::function<void(engine::World&)> press;
};

struct Figures {
    double loadMs = 0;
    double longestFrameMs = 0;
    // The longest frame before the one that puts the new scene in place (the loading bar's
    // frames), and that last frame itself.
    double longestLoadingFrameMs = 0;
    double swapFrameMs = 0;
    int frames = 0;
    bool arrived = false;
    std::map<std::string, double> longestByStep;  // the load's step each frame advanced
};

Figures measure(engine::World& world, const Change& c, bool paced = false) {
    Figures f;
    std::string error;
    if (!world.scenes().loadNow(c.from, &error)) {
        std::fprintf(stderr, "%s: %s\n", c.from, error.c_str());
        return f;
    }
    for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
    const auto start = Clock::now();
    c.press(world);
    while (f.frames < 600) {
        const auto frameStart = Clock::now();
        const auto load = world.scenes().currentLoad();
        const std::string step = load ? load->stepName() : "(none)";
        world.frame(1.0f / 60.0f);
        ++f.frames;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
        f.longestByStep[step] = std::max(f.longestByStep[step], ms);
        if (paced) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
        f.longestFrameMs = std::max(f.longestFrameMs, ms);
        if (world.scenes().activeSceneName() == c.to) {
            f.swapFrameMs = ms;
            f.arrived = true;
            break;
        }
        f.longestLoadingFrameMs = std::max(f.longestLoadingFrameMs, ms);
    }
    f.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::HeadlessGame game("menu-bench", CITYDRIVE_CONTENT_DIR);
    engine::World* world = game.world.get();

    std::vector<Change> changes = {
        {"menu -> level selection", "MainMenu", "LiveMenu", [](engine::World&) { mainMenu::instance->Home(); }},
        {"level selection -> level", "LiveMenu", "GamePlay",
         [](engine::World& w) { w.findObjectOfType<LevelSelection>()->SelectLevel(1); }},
        {"level selection -> menu", "LiveMenu", "MainMenu",
         [](engine::World& w) { w.findObjectOfType<LevelSelection>()->BackToMenu(); }},
    };
    if (world->scenes().hasScene("GamePlay1"))
        changes.push_back({"menu -> free roam", "MainMenu", "GamePlay1", [](engine::World&) { MainMenu::instance->PlayButton(); }});
    else
        std::printf("(no free-roam scene GamePlay1 in this build: menu -> free roam not measured)\n");

    std::printf("%-26s %5s %10s %10s %14s %14s %8s\n", "scene change", "runs", "median ms", "max ms",
                "loading frame", "swap frame", "frames");
    for (const Change& c : changes) {
        std::vector<Figures> all;
        for (int i = 0; i < runs; ++i) all.push_back(measure(*world, c));
        std::sort(all.begin(), all.end(), [](const Figures& a, const Figures& b) { return a.loadMs < b.loadMs; });
        double loadingFrame = 0, swapFrame = 0;
        bool arrived = true;
        for (const Figures& f : all) {
            loadingFrame = std::max(loadingFrame, f.longestLoadingFrameMs);
            swapFrame = std::max(swapFrame, f.swapFrameMs);
            arrived &= f.arrived;
        }
        std::printf("%-26s %5d %10.1f %10.1f %14.1f %14.1f %8d%s\n", c.name, runs, all[all.size() / 2].loadMs,
                    all.back().loadMs, loadingFrame, swapFrame, all[all.size() / 2].frames,
                    arrived ? "" : "  (did not arrive)");
    }

    const char* steps[] = {"reading", "parsing", "building", "resolving", "ready", "activating"};
    std::printf("\nlongest frame (ms) by step of the load:\n%-26s %-8s", "scene change", "pace");
    for (const char* s : steps) std::printf(" %10s", s);
    std::printf("\n");
    for (const Change& c : changes) {
        if (std::string(c.to) != "GamePlay" && std::string(c.to) != "GamePlay1") continue;
        for (bool paced : {false, true}) {
            std::map<std::string, double> worst;
            for (int i = 0; i < runs; ++i)
                for (const auto& [step, ms] : measure(*world, c, paced).longestByStep)
                    worst[step] = std::max(worst[step], ms);
            std::printf("%-26s %-8s", c.name, paced ? "60 Hz" : "no wait");
            for (const char* s : steps) std::printf(" %10.1f", worst.count(s) ? worst[s] : 0.0);
            std::printf("\n");
        }
    }
    return 0;
}
