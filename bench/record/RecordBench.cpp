// Recording benchmark: what keeping a session's record costs a frame of the city among its
// traffic. Each frame feeds input as a window does (a pointer move every frame, a key pressed
// or let go every 20 frames, a finger every 45), with the journal open, then writes the
// frame's duration (varying, as windowed frames do); the world frame runs as in the program.
// The feeds' own cost (measured again without the journal) is taken off. The frame is the
// world's alone (no drawing): a window's frame is longer still.
// Prints figures; asserts nothing.
//   record_bench [FRAMES] [SCENE]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/app/Recorder.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/PrefStore.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const std::string scene = argc > 2 ? argv[2] : "City";
    log::setEchoToStdout(false);
    registerAllPlatformTypes();
    registerGameTypes();
    const auto dir = std::filesystem::temp_directory_path() / ("record-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        PrefStore store(dir / "prefs.db");
        PrefStore::setCurrent(&store);
        World world;
        std::string error;
        if (!world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR, &error) || !world.scenes().loadNow(scene, &error)) {
            std::fprintf(stderr, "record_bench: %s\n", error.c_str());
            return 2;
        }
        Recorder recorder;
        if (!recorder.open(dir / "bench.rec", {"--seed", "1", "--scene", scene}, error)) {
            std::fprintf(stderr, "record_bench: %s\n", error.c_str());
            return 2;
        }
        Input& input = Input::instance();
        input.setJournal([&recorder](const std::string& line) { recorder.note(line); });
        double frameSeconds = 0, recordSeconds = 0;
        std::vector<double> recordEach, frameEach, feedEach;
        for (int i = 0; i < frames; ++i) {
            const auto a = WallClock::now();
            // The window's events and the frame's line: the recording's whole share.
            input.setPointerPosition({100.0f + static_cast<float>(i % 300), 200.0f + 0.5f * static_cast<float>(i % 70)});
            if (i % 20 == 0) input.setKey(Key::Up, (i / 20) % 2 == 0);
            if (i % 45 == 0) input.touchDown(3, {400.25f, 300.5f});
            if (i % 45 == 2) input.touchUp(3);
            const float dt = recorder.frame(1.0f / 60.0f + 0.0007f * static_cast<float>((i * 7) % 5) - 0.0014f);
            const auto b = WallClock::now();
            input.setJournalOpen(false);
            input.beginFrame();
            world.frame(dt);
            input.setJournalOpen(true);
            const auto c = WallClock::now();
            recordSeconds += std::chrono::duration<double>(b - a).count();
            frameSeconds += std::chrono::duration<double>(c - b).count();
            recordEach.push_back(std::chrono::duration<double>(b - a).count());
            frameEach.push_back(std::chrono::duration<double>(c - b).count());
        }
        input.setJournal(nullptr);
        recorder.close();
        // The same feeds without a journal: what the window's events cost anyway.
        double feedSeconds = 0;
        for (int i = 0; i < frames; ++i) {
            const auto a = WallClock::now();
            input.setPointerPosition({100.0f + static_cast<float>(i % 300), 200.0f + 0.5f * static_cast<float>(i % 70)});
            if (i % 20 == 0) input.setKey(Key::Up, (i / 20) % 2 == 0);
            if (i % 45 == 0) input.touchDown(3, {400.25f, 300.5f});
            if (i % 45 == 2) input.touchUp(3);
            feedSeconds += std::chrono::duration<double>(WallClock::now() - a).count();
            feedEach.push_back(std::chrono::duration<double>(WallClock::now() - a).count());
            input.beginFrame();
        }
        recordSeconds = std::max(0.0, recordSeconds - feedSeconds);
        // Medians too: on a busy machine a few frames are preempted.
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        const double recordMedian = std::max(0.0, median(recordEach) - median(feedEach));
        const double frameMedian = median(frameEach);
        std::printf("median: frame %.3f ms, recording %.2f us a frame (%.3f %% of the frame)\n", frameMedian * 1e3,
                    recordMedian * 1e6, 100.0 * recordMedian / frameMedian);
        const double perFrameUs = recordSeconds / frames * 1e6;
        const double frameMs = frameSeconds / frames * 1e3;
        std::printf("scene %s, %d frames, mean: frame %.3f ms, recording %.2f us a frame (%.3f %% of the frame)\n",
                    scene.c_str(), frames, frameMs, perFrameUs, 100.0 * recordSeconds / frameSeconds);
        std::printf("record: %zu bytes, %.0f bytes a minute of play\n", recorder.bytesWritten(),
                    static_cast<double>(std::filesystem::file_size(dir / "bench.rec")) * 60.0 / (frames / 60.0));
        world.unloadAll();
        PrefStore::setCurrent(nullptr);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
