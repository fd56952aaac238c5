// Damage benchmark: the city with its traffic, headless (no drawing), at the fixed 1/60 s
// frame. In one frame ten roadblocks are smashed the way a spike strip smashes them (the
// game's SpikesScript reaction to each: the barrier template's pieces, the barrier hidden) and
// five weapon targets die at once (the game's death reaction: the explosion preset of
// content/templates/effects.json spawned and removed 2 s later, the blast on the body). Prints
// every frame's cost of the run, the median, the worst and worst / median, and the live
// fragments over time. The simulation runs on this one thread (OMP_NUM_THREADS=1 unless set),
// so its processor time is the work whatever else the machine runs; wall time is printed too.
// Asserts nothing.
//   damage_bench [SCENE] [ROUNDS] [BODIES_PER_FRAME]   (default City 3, the Shatterer's own)
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchFigures.h"
#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/Collision.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/shatter/Shatterer.h"
#include "platform/weapons/DamageReceiver.h"
#include "player/SpikesScript.h"

#ifndef CITYDRIVE_CONTENT_DIR
#define CITYDRIVE_CONTENT_DIR "content"
#endif

namespace {
using namespace engine;
using WallClock = std::chrono::steady_clock;

using bench::median;
const auto cpuMs = bench::threadCpuMs;

constexpr int kBarriers = 10;
constexpr int kTargets = 5;
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

int main(int argc, char** argv) {
    const std::string sceneName = argc > 1 ? argv[1] : "City";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    setenv("OMP_NUM_THREADS", "1", 0);
    log::setEchoToStdout(false);
    registerAllPlatformTypes();
    registerGameTypes();  // installs the game's death reaction too

    World world;
    world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR);
    std::string error;
    if (!world.scenes().loadNow(sceneName, &error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", sceneName.c_str(), error.c_str());
        return 1;
    }
    Shatterer* shatterer = Shatterer::instance.get();
    if (!shatterer) shatterer = world.createObject("Effects").addComponent<Shatterer>();
    if (argc > 3) shatterer->BodiesPerFrame = std::atoi(argv[3]);

    // The smashed barrier's model: the city's roadblock, hidden, as a scene keeps its templates.
    GameObject* model = world.scenes().spawnTemplate("Barrier", Vec3(0.0f, -50.0f, 0.0f), identityRotation());
    if (!model) {
        std::fprintf(stderr, "%s has no Barrier template\n", sceneName.c_str());
        return 1;
    }
    model->setActive(false);
    GameObject& rammer = world.createObject("Rammer");
    auto* spikes = rammer.addComponent<SpikesScript>();
    spikes->barrier = Ref<GameObject>(sharedOf(*model));

    // A row of roadblocks across a clear street.
    std::vector<GameObject*> row;
    for (int i = 0; i < kBarriers; ++i) {
        const Vec3 at{-4.0f + 1.2f * static_cast<float>(i), 0.0f, -39.0f};
        GameObject* b = world.scenes().spawnTemplate("Barrier", at, fromEuler({0.0f, 90.0f, 0.0f}));
        if (!b) return 1;
        b->tag = SpikesScript::kSpikeTag;
        row.push_back(b);
    }

    // The explosion preset, hidden, and five targets that spawn it when they die.
    const std::string effectsFile = std::string(CITYDRIVE_CONTENT_DIR) + "/templates/effects.json";
    std::ifstream in(effectsFile);
    const nlohmann::json effects = nlohmann::json::parse(in, nullptr, false);
    if (!effects.is_object() || !effects.contains("templates")) {
        std::fprintf(stderr, "cannot read %s\n", effectsFile.c_str());
        return 1;
    }
    SceneLoader loader(world, effectsFile, effects["templates"]);
    auto explosion = loader.buildTemplate("Explosion");
    if (!explosion || !loader.resolveReferences({explosion})) {
        std::fprintf(stderr, "cannot build the Explosion preset\n");
        return 1;
    }
    GameObject& explosionModel = *explosion;
    explosionModel.setActive(false);
    world.adoptRoot(explosion);
    std::vector<DamageReceiver*> targets;
    for (int i = 0; i < kTargets; ++i) {
        GameObject& t = world.createObject("Target" + std::to_string(i));
        t.transform().setPosition({-4.0f + 2.5f * static_cast<float>(i), 0.5f, -34.0f});
        t.addComponent<Rigidbody>()->mass = 30.0f;  // the body before its collider
        t.addComponent<BoxCollider>()->size = Vec3(1.0f);
        t.addComponent<AudioSource>();
        auto* look = t.createChild("Look").addComponent<MeshRenderer>();
        look->mesh.shape = PrimitiveShape::Box;
        look->materials = {MaterialName{"Red"}};
        auto* r = t.addComponent<DamageReceiver>();
        r->expForce = 300.0f;
        r->explosionParticle = Ref<GameObject>(sharedOf(explosionModel));
        targets.push_back(r);
    }

    double lastCpu = 0.0, lastWall = 0.0;
    auto frame = [&] {
        const auto wall0 = WallClock::now();
        const double cpu0 = cpuMs();
        Input::instance().beginFrame();
        world.frame(kFrame);
        lastCpu = cpuMs() - cpu0;
        lastWall = std::chrono::duration<double, std::milli>(WallClock::now() - wall0).count();
    };
    for (int i = 0; i < 120; ++i) frame();  // warm up: scene starts, the traffic under way

    std::printf("%s headless (%zu live components), %d barriers smashed and %d targets exploding in one frame, %d "
                "rounds\n",
                sceneName.c_str(), world.liveComponentCount(), kBarriers, kTargets, rounds);
    std::printf("round frame  cpu_ms  wall_ms  physics  fragments   (frame 0 is the smashing frame, its calls included;\n"
                "                                        negative frames are the calm second before it)\n");
    std::vector<double> cpu, wall, calmCpu, smashCalls, smashFrame, shatterCalls, explodeCalls, smashPhysics;
    double worstCpu = 0.0, worstWall = 0.0;
    int worstCpuAt = 0, worstWallAt = 0, worstCpuRound = 0, worstWallRound = 0;
    double clearedAfter = 0.0;
    int mostLive = 0;
    auto record = [&](int round, int f, double c, double w, int live) {
        
        const double phys = world.timings().physicsMs;
        cpu.push_back(c);
        wall.push_back(w);
        if (c > worstCpu) worstCpu = c, worstCpuAt = f, worstCpuRound = round;
        if (w > worstWall) worstWall = w, worstWallAt = f, worstWallRound = round;
        mostLive = std::max(mostLive, live);
        std::printf("%5d %5d  %6.2f  %7.2f  %7.2f  %4d\n", round, f, c, w, phys, live);
    };
    for (int r = 0; r < rounds; ++r) {
        for (GameObject* b : row) b->setActive(true);
        for (DamageReceiver* t : targets) t->gameObject().setActive(true);
        for (int i = 0; i < 30; ++i) frame();  // shown again: settled before the calm second
        for (int i = -60; i < 0; ++i) {
            frame();
            calmCpu.push_back(lastCpu);
            record(r, i, lastCpu, lastWall, shatterer->liveFragments());
        }
        const auto wall0 = WallClock::now();
        const double cpu0 = cpuMs();
        for (GameObject* b : row) {
            Collision hit;
            hit.gameObject = b;
            hit.transform = &b->transform();
            hit.root = b;
            spikes->onCollisionEnter(hit);
        }
        const double smashedCpu = cpuMs();
        for (DamageReceiver* t : targets) t->ApplyDamage(DamageReceiver::kFullHealth);
        const double callsCpu = cpuMs() - cpu0;
        shatterCalls.push_back(smashedCpu - cpu0);
        explodeCalls.push_back(cpuMs() - smashedCpu);
        const double callsWall = std::chrono::duration<double, std::milli>(WallClock::now() - wall0).count();
        const int lifetimeFrames = static_cast<int>(shatterer->Lifetime * 60.0f);
        int clearFrame = -1;
        // The smashing frame, then until the pieces are gone and a second more.
        for (int f = 0; f < lifetimeFrames + 120; ++f) {
            frame();
            double c = lastCpu, w = lastWall;
            if (f == 0) {
                smashCalls.push_back(callsCpu);
                smashFrame.push_back(lastCpu);
                smashPhysics.push_back(world.timings().physicsMs);
                c += callsCpu, w += callsWall;
            }
            const int live = shatterer->liveFragments();
            record(r, f, c, w, live);
            if (live == 0 && clearFrame < 0) clearFrame = f + 1;
            if (clearFrame >= 0 && f >= clearFrame + 60) break;
        }
        clearedAfter = std::max(clearedAfter, clearFrame / 60.0);
    }
    const double mc = median(cpu), mw = median(wall), calm = median(calmCpu);
    std::printf("processor time over the run: median %.2f ms, worst %.2f ms (round %d frame %d), worst / median %.2f "
                "(goal <= 2)\n",
                mc, worstCpu, worstCpuRound, worstCpuAt, mc > 0 ? worstCpu / mc : 0.0);
    std::printf("  calm frames before the blow: median %.2f ms; the worst is %.2f x that\n", calm,
                calm > 0 ? worstCpu / calm : 0.0);
    std::printf("  smashing frame: the calls %.2f ms (smashing %.2f, explosions %.2f) + the frame %.2f ms (physics %.2f)\n"
                "    (medians over the rounds)\n",
                median(smashCalls), median(shatterCalls), median(explodeCalls), median(smashFrame), median(smashPhysics));
    std::printf("wall time over the run:      median %.2f ms, worst %.2f ms (round %d frame %d), worst / median %.2f\n",
                mw, worstWall, worstWallRound, worstWallAt, mw > 0 ? worstWall / mw : 0.0);
    std::printf("fragments: at most %d live (cap %d); all gone %.2f s after the blow (lifetime %.1f s)\n", mostLive,
                shatterer->MaxFragments, clearedAfter, shatterer->Lifetime);
    return 0;
}
