// bench/audio/AudioBench.cpp — what the game's sound costs beside the traffic it follows.
//
// The game's city (the City scene, its own traffic: the game's drivers, sensing rays, junction
// lights) with the spawner's pool raised to N vehicles (default 200) spread over every road,
// and the sound device open (OpenAL Soft's null driver unless ALSOFT_DRIVERS says otherwise),
// the listener at the city's centre. Headless 1/60 s frames, no drawing. In the same frames it
// times the whole frame and the sound's part of it (every vehicle's voice update: motor, tyres;
// and the mixer's frame: buses, the voice limit, the device), and prints both, the share, and
// how many voices the mixer holds, how many sound, and how many the device plays.
//
// Usage: audio_bench [frames] [vehicles]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioProfile.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/kit/TrafficSpawner.h"
#include "platform/kit/VehicleDrive.h"

#ifndef CITYDRIVE_CONTENT_DIR
#define CITYDRIVE_CONTENT_DIR "content"
#endif

using namespace engine;
using WallClock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const int vehicles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    setenv("ALSOFT_DRIVERS", "null", 0);
    log::setEchoToStdout(false);
    registerAllPlatformTypes();
    registerGameTypes();
    Application::setHeadless(false);  // the sound device opens, as in a windowed session

    World world;
    world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR);
    std::string error;
    if (!world.scenes().loadNow("City", &error)) {
        std::fprintf(stderr, "cannot load City: %s\n", error.c_str());
        return 1;
    }
    TrafficSpawner* spawner = world.findObjectOfType<TrafficSpawner>(true);
    if (!spawner) {
        std::fprintf(stderr, "the city has no traffic spawner\n");
        return 1;
    }
    spawner->poolSize = vehicles;
    spawner->minDistance = 0.0f;
    spawner->maxDistance = 1e6f;
    spawner->recycleDistance = 1e6f;
    spawner->spawnsPerFrame = vehicles;
    AudioMixer& mixer = AudioMixer::of(world);
    mixer.setListener(Vec3(0.0f, 2.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));

    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 300; ++i) world.frame(kFrame);  // the traffic spawned and under way

    std::vector<double> frameMs, soundMs;
    AudioProfile::setEnabled(true);
    for (int i = 0; i < frames; ++i) {
        AudioProfile::reset();
        const auto t0 = WallClock::now();
        world.frame(kFrame);
        frameMs.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - t0).count());
        soundMs.push_back(AudioProfile::seconds() * 1000.0);
    }
    AudioProfile::setEnabled(false);

    int driving = 0;
    for (VehicleDrive* d : world.findObjectsOfType<VehicleDrive>())
        if (d->isActiveAndEnabled()) ++driving;
    double frameSum = 0.0, soundSum = 0.0;
    for (double v : frameMs) frameSum += v;
    for (double v : soundMs) soundSum += v;
    const double frameMean = frameSum / frames, soundMean = soundSum / frames;
    std::printf("audio_bench: %d frames of the City with %d vehicles driving (pool %d)\n", frames, driving, vehicles);
    std::printf("  frame        %.3f ms mean, %.3f ms median\n", frameMean, bench::median(frameMs));
    std::printf("  sound        %.3f ms mean, %.3f ms median (voices and mixer)\n", soundMean, bench::median(soundMs));
    std::printf("  sound share  %.2f %% of the traffic frame\n", 100.0 * soundMean / std::max(frameMean, 1e-9));
    std::printf("  voices       %zu held, %d sounding (limit %d), %zu on the device%s\n", mixer.voices().size(),
                mixer.audibleVoiceCount(), mixer.voiceLimit(), mixer.output() ? mixer.output()->sourceCount() : 0,
                mixer.hasDevice() ? "" : " (no device)");
    std::printf("  per vehicle  %.2f us of sound a frame\n", 1000.0 * soundMean / std::max(driving, 1));
    return 0;
}
