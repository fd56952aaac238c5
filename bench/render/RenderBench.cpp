// Render benchmark: frames of the largest scene at 1280x720 offscreen (the whole game frame:
// simulation, scene gathering, drawing, HUD), and in the same run a bare instanced draw of the
// same geometry into the same views. Prints both, where the game frame's time goes, the draw
// calls per frame and the peak memory; then the game frame at each graphics quality level,
// side by side. Asserts nothing.
//   render_bench [SCENE] [FRAMES] [SCRIPT]
// A script (the program's own script format) is played to its end before the measured frames,
// and what it leaves held stays held: bench/render/drive-gameplay1.script boards a car in free
// roam and keeps it driving up the street among the traffic while the frames are measured.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "bench/BenchFigures.h"
#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/app/ScriptPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/presenter/GamePresenter.h"
#include "platform/presenter/SceneView.h"
#include "platform/render/RenderQuality.h"

#ifndef CITYDRIVE_CONTENT_DIR
#define CITYDRIVE_CONTENT_DIR "content"
#endif

namespace {
// CPU time of every thread of the process (the software rasteriser's threads included): unlike
// the wall clock it hardly changes when other programs load the machine.
using bench::median;
using bench::processCpuMs;
}  // namespace

int main(int argc, char** argv) {
    const std::string scene = argc > 1 ? argv[1] : "GamePlay";
    const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 300;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::log::setEchoToStdout(false);
    engine::registerAllPlatformTypes();
    registerGameTypes();

    // The first figures at the full picture, as before there were levels to choose from.
    engine::RenderQuality::setLevel(engine::GraphicsQuality::High);
    engine::World world;
    world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR);
    engine::GamePresenter presenter(true);
    if (!bench::openOffscreen(presenter)) return 1;
    std::string error;
    if (!world.scenes().loadNow(scene, &error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", scene.c_str(), error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    if (argc > 3) {
        engine::ScriptPlayer script;
        if (!script.loadFile(argv[3], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        for (;;) {
            const auto status = script.beforeFrame(world);
            if (status == engine::ScriptPlayer::Status::Failed) {
                std::fprintf(stderr, "%s\n", script.failure().c_str());
                return 1;
            }
            if (status != engine::ScriptPlayer::Status::Running) break;
            engine::Input::instance().beginFrame();
            world.frame(1.0f / 60.0f);
            script.afterFrame(1.0f / 60.0f);
        }
    }
    // Warm up: starts, first layout, shader compilation.
    for (int i = 0; i < 30; ++i) {
        engine::Input::instance().beginFrame();
        world.frame(1.0f / 60.0f);
        presenter.present(world);
    }
    std::vector<double> game, simulation, gather, scene3d, insets, hud, gameCpu;
    int drawCalls = 0, items = 0, shadowItems = 0;
    for (int i = 0; i < frames; ++i) {
        const auto begin = Clock::now();
        const double cpuBegin = processCpuMs();
        engine::Input::instance().beginFrame();
        world.frame(1.0f / 60.0f);
        simulation.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        presenter.present(world);
        glFinish();
        game.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        gameCpu.push_back(processCpuMs() - cpuBegin);
        const auto& t = presenter.drawTimings();
        gather.push_back(t.gatherMs);
        scene3d.push_back(t.sceneMs);
        insets.push_back(t.insetsMs);
        hud.push_back(t.hudMs);
        drawCalls = presenter.renderer()->drawCalls();
        items = presenter.renderer()->itemsDrawn();
        shadowItems = presenter.renderer()->shadowItemsDrawn();
    }
    // The bare draw: the same items into the same views (the main view and the corner insets
    // such as the minimap), no game code, no scene reading, no HUD. Also the main view alone.
    std::vector<engine::gfx::DrawItem> list;
    engine::gfx::CameraView camera;
    engine::gatherScene(world, presenter.width(), presenter.height(), list, camera);
    const auto insetViews = engine::gatherInsets(world, presenter.width(), presenter.height());
    // Reading the scene alone (draw items, the view and the insets), as the game does each frame.
    std::vector<double> gatherAlone;
    for (int i = 0; i < frames; ++i) {
        const auto begin = Clock::now();
        engine::gfx::CameraView view;
        engine::gatherScene(world, presenter.width(), presenter.height(), list, view);
        const auto views = engine::gatherInsets(world, presenter.width(), presenter.height());
        gatherAlone.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        if (views.size() != insetViews.size()) std::abort();
    }
    engine::gfx::Renderer& renderer = const_cast<engine::gfx::Renderer&>(*presenter.renderer());
    std::vector<double> bare, bareMain, bareCpu;
    for (bool withInsets : {true, false}) {
        for (int i = 0; i < frames; ++i) {
            const auto begin = Clock::now();
            const double cpuBegin = processCpuMs();
            renderer.beginFrame(presenter.width(), presenter.height());
            renderer.drawScene(list, camera, engine::gfx::Lighting{}, {0, 0, presenter.width(), presenter.height()});
            if (withInsets)
                for (const auto& inset : insetViews)
                    renderer.drawScene(list, inset.camera, engine::gfx::Lighting{}, inset.viewport, false, false,
                                       &inset.background);
            glFinish();
            (withInsets ? bare : bareMain).push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            if (withInsets) bareCpu.push_back(processCpuMs() - cpuBegin);
        }
    }
    // Fill: fragments of the main view and texels of the shadow maps, counted by the GPU over a
    // few more game frames (the counting pass would distort the times above).
    engine::gfx::FillCounts fill;
    constexpr int kFillFrames = 20;
    renderer.setFillCounting(true);
    for (int i = 0; i < kFillFrames; ++i) {
        engine::Input::instance().beginFrame();
        world.frame(1.0f / 60.0f);
        presenter.present(world);
        const auto counts = renderer.fillCounts();
        fill.rasterised += counts.rasterised;
        fill.shaded += counts.shaded;
        fill.shadowTexels += counts.shadowTexels;
    }
    renderer.setFillCounting(false);
    // The graphics quality levels side by side: the whole game frame at each, in turns of 10
    // frames so the machine's load falls alike on all three.
    const engine::GraphicsQuality levels[] = {engine::GraphicsQuality::Low, engine::GraphicsQuality::Medium,
                                              engine::GraphicsQuality::High};
    std::vector<double> byLevel[3], byLevelCpu[3];
    for (int done = 0; done < frames; done += 10) {
        for (int l = 0; l < 3; ++l) {
            engine::RenderQuality::setLevel(levels[l]);
            for (int i = 0; i < 10; ++i) {
                const auto begin = Clock::now();
                const double cpuBegin = processCpuMs();
                engine::Input::instance().beginFrame();
                world.frame(1.0f / 60.0f);
                presenter.present(world);
                glFinish();
                byLevel[l].push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                byLevelCpu[l].push_back(processCpuMs() - cpuBegin);
            }
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double g = median(game), b = median(bare);
    std::printf("scene %s, %d frames at %dx%d (offscreen, %s)\n", scene.c_str(), frames, presenter.width(),
                presenter.height(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("  game frame   median %.2f ms\n", g);
    std::printf("    of which   simulation %.2f, gathering %.2f, main view %.2f, insets %.2f, HUD %.2f ms (CPU)\n",
                median(simulation), median(gather), median(scene3d), median(insets), median(hud));
    std::printf("  scene gathering alone median %.3f ms (%zu items)\n", median(gatherAlone), list.size());
    std::printf("  bare draw    median %.2f ms   (game / bare = %.2f), %zu inset view(s) included\n", b,
                b > 0 ? g / b : 0.0, insetViews.size());
    std::printf("  bare draw of the main view alone: median %.2f ms\n", median(bareMain));
    const double gc = median(gameCpu), bc = median(bareCpu);
    std::printf("  CPU time of all threads per frame: game %.2f ms, bare draw %.2f ms (game / bare = %.2f)\n", gc, bc,
                bc > 0 ? gc / bc : 0.0);
    std::printf("  draw calls per frame %d, items drawn %d of %zu, into the shadow maps %d\n", drawCalls, items,
                list.size(), shadowItems);
    const double screen = static_cast<double>(presenter.width()) * presenter.height() * kFillFrames;
    std::printf("  fill per frame: main view rasterised %.2f x the screen, shaded %.2f x, shadow texels written %.2f M\n",
                fill.rasterised / screen, fill.shaded / screen, fill.shadowTexels / 1e6 / kFillFrames);
    std::printf("  graphics quality, game frame median (and the CPU time of all threads, which the software\n"
                "  rasteriser's threads are part of):\n");
    const char* names[] = {"low", "medium", "high"};
    const double high = median(byLevel[2]), highCpu = median(byLevelCpu[2]);
    for (int l = 0; l < 3; ++l) {
        const auto preset = engine::gfx::qualityPreset(levels[l]);
        std::printf("    %-6s %6.2f ms (%.2f of high)   CPU %6.2f ms (%.2f of high)   [%d cascade(s) of %d, scale %.2f]\n",
                    names[l], median(byLevel[l]), high > 0 ? median(byLevel[l]) / high : 0.0, median(byLevelCpu[l]),
                    highCpu > 0 ? median(byLevelCpu[l]) / highCpu : 0.0, preset.shadowCascades, preset.shadowMapSize,
                    preset.renderScale);
    }
    std::printf("  peak memory %.1f MiB\n", usage.ru_maxrss / 1024.0);
    presenter.close();
    return 0;
}
