// bench/character/CharacterBench.cpp — what walking costs a physics step.
//
// Prints: microseconds per Move (the ground, wall and step rays and the body's update) for a
// figure running a circle through a block of 2000 static boxes, kerbs among them, and the
// whole physics step with it.
// Usage: character_bench [steps]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/character/CharacterTypes.h"
#include "platform/character/ThirdPersonCharacter.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/Rigidbody.h"

using namespace engine;
using BenchClock = std::chrono::steady_clock;

namespace {

// Runs the figure round a circle, timing each Move.
class CircleRunner : public Component {
public:
    ThirdPersonCharacter* character = nullptr;
    double moveSeconds = 0.0;
    long moves = 0;
    void fixedUpdate() override {
        const float a = static_cast<float>(moves) * 0.01f;
        const auto t0 = BenchClock::now();
        character->Move(Vec3(std::cos(a), 0.0f, std::sin(a)), false, moves % 200 == 0);
        moveSeconds += std::chrono::duration<double>(BenchClock::now() - t0).count();
        ++moves;
    }
};
REFLECT(CircleRunner)

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 3000;
    log::setEchoToStdout(false);
    registerPlatformTypes();
    registerPhysicsTypes();
    registerCharacterTypes();
    TypeRegistry::instance().add<CircleRunner>();
    auto world = std::make_unique<World>();

    GameObject& ground = world->createObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.addComponent<BoxCollider>()->size = {1000, 1, 1000};
    for (int i = 0; i < 2000; ++i) {
        GameObject& box = world->createObject("Box");
        const float x = float(i % 50) * 10.0f - 250.0f, z = float(i / 50) * 10.0f - 200.0f;
        // Every fifth a kerb-high slab, the rest buildings.
        const float h = i % 5 == 0 ? 0.15f : 2.0f + float(i % 7);
        box.transform().localPosition = {x + 5.0f, h / 2, z + 5.0f};
        box.addComponent<BoxCollider>()->size = {4.0f, h, 4.0f};
    }
    GameObject& figure = world->createObject("Walker");
    figure.transform().localPosition = {0.5f, 0, 0.5f};
    figure.addComponent<Rigidbody>()->mass = 70.0f;
    auto* capsule = figure.addComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->centre = {0, 0.9f, 0};
    auto* runner = figure.addComponent<CircleRunner>();
    runner->character = figure.addComponent<ThirdPersonCharacter>();

    for (int i = 0; i < 50; ++i) world->frame(Clock::kFixedStep);  // settle
    runner->moveSeconds = 0.0;
    runner->moves = 0;
    const auto t0 = BenchClock::now();
    for (int i = 0; i < steps; ++i) world->frame(Clock::kFixedStep);
    const double total = std::chrono::duration<double>(BenchClock::now() - t0).count();
    std::printf(
        "walking figure among 2000 boxes: %.1f us per Move, %.1f us per frame with one physics step (%ld moves)\n",
        1e6 * runner->moveSeconds / double(runner->moves), 1e6 * total / steps, runner->moves);
    return 0;
}
