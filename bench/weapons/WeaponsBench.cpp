// bench/weapons/WeaponsBench.cpp — what firing costs a frame.
//
// A range of 2000 static boxes with 200 targets; 16 ray launchers and 16 round launchers hold
// their triggers at 30 shots a second each (about 960 shots a second, rounds in flight, tracers,
// flashes and sparks coming and going). Prints the median and worst frame with and without the
// firing, the cost per shot, and the most rounds in flight at once.
// Frames are timed alone (the count of rounds in flight is taken between them). The physics'
// worker team spins while it waits: on a machine busy with other work run it with
// OMP_NUM_THREADS=1 for figures that mean something.
// Usage: weapons_bench [frames]
#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/SphereCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/weapons/DamageReceiver.h"
#include "platform/weapons/Projectile.h"
#include "platform/weapons/WeaponLauncher.h"
#include "platform/weapons/WeaponRack.h"

using namespace engine;
using BenchClock = std::chrono::steady_clock;

namespace {

struct Figures {
    double median = 0, worst = 0, mean = 0;  // ms a frame
};

Figures run(World& world, int frames, const std::function<void()>& perFrame) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = BenchClock::now();
        world.frame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count());
        perFrame();
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double m : ms) sum += m;
    return {sorted[sorted.size() / 2], sorted.back(), sum / double(ms.size())};
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    log::setEchoToStdout(false);
    registerAllPlatformTypes();
    auto world = std::make_unique<World>();
    // Targets die over and over: show them again at once with full health.
    DamageReceiver::deathBehaviour = [](DamageReceiver& r) { r.HP = DamageReceiver::kFullHealth; };

    GameObject& ground = world->createObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.addComponent<BoxCollider>()->size = {1000, 1, 1000};
    for (int i = 0; i < 2000; ++i) {
        GameObject& box = world->createObject("Box");
        const float x = float(i % 50) * 10.0f - 250.0f, z = float(i / 50) * 10.0f + 60.0f;
        box.transform().localPosition = {x + 5.0f, 1.5f, z + 5.0f};
        box.addComponent<BoxCollider>()->size = {4.0f, 3.0f, 4.0f};
    }
    for (int i = 0; i < 200; ++i) {
        GameObject& t = world->createObject("Target");
        t.transform().localPosition = {float(i % 20) * 3.0f - 30.0f, 1.0f, 30.0f + float(i / 20) * 2.5f};
        t.addComponent<Rigidbody>();
        t.addComponent<BoxCollider>()->size = {1.3f, 2.0f, 0.3f};
        t.addComponent<DamageReceiver>();
    }
    GameObject& templates = world->createObject("Templates");
    GameObject& round = templates.createChild("Round");
    round.addComponent<Rigidbody>()->useGravity = false;
    round.addComponent<SphereCollider>()->radius = 0.08f;
    GameObject& spark = templates.createChild("Spark");
    spark.addComponent<ParticleEffect>()->burst = 8;
    templates.setActive(false);

    std::vector<WeaponRack*> racks;
    for (int i = 0; i < 32; ++i) {
        GameObject& shooter = world->createObject("Shooter");
        shooter.transform().localPosition = {float(i) * 2.0f - 32.0f, 1.0f, 0.0f};
        GameObject& gun = shooter.createChild("Gun");
        auto* launcher = gun.addComponent<WeaponLauncher>();
        launcher->kind = i % 2 ? LaunchKind::Projectile : LaunchKind::Ray;
        launcher->fireRate = 30.0f;
        launcher->projectile = Ref<GameObject>(sharedOf(round));
        launcher->projectileSpeed = 80.0f;
        launcher->muzzleFlash = Ref<GameObject>(sharedOf(spark));
        launcher->impactEffect = Ref<GameObject>(sharedOf(spark));
        launcher->effectLifetime = 0.3f;
        auto* rack = shooter.addComponent<WeaponRack>();
        rack->WeaponLists.push_back(Ref<GameObject>(sharedOf(gun)));
        racks.push_back(rack);
    }
    run(*world, 30, [] {});
    const Figures idle = run(*world, frames, [] {});

    std::printf("range of 2000 boxes, 200 targets, idle: median frame %.3f ms, worst %.3f ms\n", idle.median,
                idle.worst);
    // Each kind alone, then both: 16 or 32 launchers holding their triggers.
    const struct {
        const char* name;
        bool rays, rounds;
    } phases[] = {{"16 ray launchers", true, false}, {"16 round launchers", false, true}, {"all 32", true, true}};
    for (const auto& phase : phases) {
        long before = 0;
        for (auto* r : racks) {
            WeaponLauncher* gun = r->launcherComponent(0);
            before += gun->shotsFired();
            const bool on = gun->kind == LaunchKind::Ray ? phase.rays : phase.rounds;
            if (on) r->FireTrue();
        }
        int mostRounds = 0;
        const Figures firing = run(*world, frames, [&] {
            mostRounds = std::max(mostRounds, int(world->findObjectsOfType<Projectile>().size()));
        });
        long shots = -before;
        for (auto* r : racks) {
            shots += r->launcherComponent(0)->shotsFired();
            r->FireFalse();
        }
        run(*world, 240, [] {});  // every round gone
        std::printf("%s at 30 shots/s: %ld shots, at most %d rounds in flight; median frame %.3f ms, worst %.3f ms; "
                    "%.1f us of frame a shot (its flight and effects included)\n",
                    phase.name, shots, mostRounds, firing.median, firing.worst,
                    1e3 * (firing.mean - idle.mean) * frames / double(std::max(1L, shots)));
    }
    return 0;
}
