// Shatter benchmark: in the city, with its traffic, drawn offscreen at 1280x720, a row of
// roadblocks (the city's barrier template) is smashed in one frame, several times over.
// Prints the median game frame, the cost of the smashing frame (the Shatter calls, the frame
// and its drawing), the worst frame while the pieces fly, and how long until none is left.
// With EXPLOSIONS, that many explosion effects (content/templates/effects.json) go off in the
// same frame, each removed 2 s later as a dying target's is. SHATTER_BENCH_TRACE=1 prints the
// first two frames after each smash. Asserts nothing.
//   shatter_bench [BARRIERS] [ROUNDS] [EXPLOSIONS]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bench/BenchFigures.h"
#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/presenter/GamePresenter.h"
#include "platform/shatter/Shatterer.h"

#ifndef CITYDRIVE_CONTENT_DIR
#define CITYDRIVE_CONTENT_DIR "content"
#endif

namespace {
using Clock = std::chrono::steady_clock;
using bench::median;
const auto cpuMs = bench::threadCpuMs;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
}  // namespace

int main(int argc, char** argv) {
    const int barriers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int explosions = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::log::setEchoToStdout(false);
    engine::registerAllPlatformTypes();
    registerGameTypes();

    engine::World world;
    world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR);
    engine::GamePresenter presenter(true);
    if (!bench::openOffscreen(presenter)) return 1;
    std::string error;
    if (!world.scenes().loadNow("City", &error)) {
        std::fprintf(stderr, "cannot load City: %s\n", error.c_str());
        return 1;
    }
    auto* shatterer = world.createObject("Effects").addComponent<engine::Shatterer>();
    // A row of roadblocks across the street ahead of the player's car, in view of its camera.
    // 1.2 m apart: twenty fit on the clear street before the next junction.
    constexpr float kSpacing = 1.2f;
    std::vector<engine::GameObject*> row;
    for (int i = 0; i < barriers; ++i) {
        const engine::Vec3 at{-4.0f + kSpacing * static_cast<float>(i), 0.0f, -39.0f};
        engine::GameObject* b = world.scenes().spawnTemplate("Barrier", at, engine::fromEuler({0.0f, 90.0f, 0.0f}));
        if (!b) {
            std::fprintf(stderr, "the city has no Barrier template\n");
            return 1;
        }
        row.push_back(b);
    }
    double lastSim = 0.0;  // the simulation's part of the last frame (no drawing)
    // The explosion preset as the game's scenes include it.
    const std::string effectsFile = std::string(CITYDRIVE_CONTENT_DIR) + "/templates/effects.json";
    nlohmann::json effects;
    if (explosions > 0) {
        std::ifstream in(effectsFile);
        effects = nlohmann::json::parse(in, nullptr, false);
        if (!effects.is_object() || !effects.contains("templates")) {
            std::fprintf(stderr, "cannot read %s\n", effectsFile.c_str());
            return 1;
        }
    }
    auto explode = [&](const engine::Vec3& at) {
        engine::SceneLoader loader(world, effectsFile, effects["templates"]);
        auto root = loader.buildTemplate("Explosion");
        if (!root || !loader.resolveReferences({root})) return false;
        root->transform().localPosition = at;
        engine::GameObject& placed = *root;
        world.adoptRoot(root);
        world.destroy(placed, 2.0f);
        return true;
    };
    double lastCpu = 0.0;  // the simulation's processor time on this thread in the last frame
    auto frame = [&] {
        const auto begin = Clock::now();
        const double cpu0 = cpuMs();
        engine::Input::instance().beginFrame();
        world.frame(1.0f / 60.0f);
        lastSim = msSince(begin);
        lastCpu = cpuMs() - cpu0;
        presenter.present(world);
        glFinish();
        return msSince(begin);
    };
    for (int i = 0; i < 60; ++i) frame();  // warm up: starts, shaders, the traffic under way

    std::vector<double> calm, calmSim, smash, smashSim, calls, worstFlying, worstFlyingSim, flyingSim, clearAfter;
    std::vector<double> calmCpu, smashCpu, flyingCpu;
    int pieces = 0;
    for (int r = 0; r < rounds; ++r) {
        for (auto* b : row) b->setActive(true);
        for (int i = 0; i < 120; ++i) {
            calm.push_back(frame());
            calmSim.push_back(lastSim);
            calmCpu.push_back(lastCpu);
        }
        const auto begin = Clock::now();
        const double cpu0 = cpuMs();
        for (auto* b : row) shatterer->Shatter(*b);
        for (int e = 0; e < explosions; ++e)
            if (!explode({-4.0f + 5.0f * static_cast<float>(e), 1.0f, -36.0f})) {
                std::fprintf(stderr, "cannot build the Explosion preset\n");
                return 1;
            }
        calls.push_back(msSince(begin));
        const double callsCpu = cpuMs() - cpu0;
        pieces = shatterer->liveFragments();
        frame();
        smash.push_back(msSince(begin));
        smashSim.push_back(calls.back() + lastSim);
        smashCpu.push_back(callsCpu + lastCpu);
        double worst = 0.0, worstSim = 0.0;
        int n = 1;
        while (shatterer->liveFragments() > 0 && n < 600) {
            worst = std::max(worst, frame());
            worstSim = std::max(worstSim, lastSim);
            flyingSim.push_back(lastSim);
            flyingCpu.push_back(lastCpu);
            if (std::getenv("SHATTER_BENCH_TRACE") && n <= 2)
                std::printf("    frame %d after the smash: %.2f ms processor time (physics %.2f ms in %d steps, game "
                            "%.2f ms), %d pieces\n",
                            n, lastCpu, world.timings().physicsMs, world.timings().physicsSteps, world.timings().gameMs,
                            shatterer->liveFragments());
            ++n;
        }
        worstFlying.push_back(worst);
        worstFlyingSim.push_back(worstSim);
        clearAfter.push_back(n / 60.0);
    }
    const double m = median(calm);
    std::printf("city, %d barriers smashed and %d explosions in one frame, %d rounds, %d pieces each time (at most %d "
                "live)\n",
                barriers, explosions, rounds, pieces, shatterer->MaxFragments);
    std::printf("  game frame (drawn)      median %.2f ms\n", m);
    std::printf("  smashing frame          median %.2f ms, worst %.2f ms (%.2f x the median frame)\n", median(smash),
                *std::max_element(smash.begin(), smash.end()), m > 0 ? median(smash) / m : 0.0);
    std::printf("    of which the calls    median %.2f ms\n", median(calls));
    std::printf("  worst frame with pieces flying  %.2f ms (%.2f x the median frame)\n",
                *std::max_element(worstFlying.begin(), worstFlying.end()),
                m > 0 ? *std::max_element(worstFlying.begin(), worstFlying.end()) / m : 0.0);
    const double ms = median(calmSim);
    const double worstSim = *std::max_element(worstFlyingSim.begin(), worstFlyingSim.end());
    std::printf("  simulation alone (no drawing): median frame %.2f ms, smashing frame median %.2f ms (%.2f x),\n"
                "    worst with pieces flying %.2f ms (%.2f x)\n",
                ms, median(smashSim), ms > 0 ? median(smashSim) / ms : 0.0, worstSim, ms > 0 ? worstSim / ms : 0.0);
    std::printf("    median simulation frame with pieces flying %.2f ms (%.2f x)\n", median(flyingSim),
                ms > 0 ? median(flyingSim) / ms : 0.0);
    const double mc = median(calmCpu);
    const double worstCpu = *std::max_element(flyingCpu.begin(), flyingCpu.end());
    std::printf("  processor time of the simulation on the main thread (calls included):\n"
                "    calm frame median %.2f ms; smashing frame median %.2f ms;\n"
                "    simulation with pieces flying: median %.2f ms (%.2f x), worst %.2f ms (%.2f x)\n",
                mc, median(smashCpu), median(flyingCpu), mc > 0 ? median(flyingCpu) / mc : 0.0, worstCpu,
                mc > 0 ? worstCpu / mc : 0.0);
    std::printf("  for comparison, the worst calm frame: %.2f ms drawn, %.2f ms simulation alone\n",
                *std::max_element(calm.begin(), calm.end()), *std::max_element(calmSim.begin(), calmSim.end()));
    std::printf("  pieces all gone after %.2f s (lifetime %.1f s)\n",
                *std::max_element(clearAfter.begin(), clearAfter.end()), shatterer->Lifetime);
    presenter.close();
    return 0;
}
