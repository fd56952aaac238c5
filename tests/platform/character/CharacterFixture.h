// tests/platform/character/CharacterFixture.h — a running World with a floor and a walking
// capsule figure, moved by a stand-in for the game's input component.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/AnimTypes.h"
#include "platform/character/CharacterTypes.h"
#include "platform/character/ThirdPersonCharacter.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine::test {

// Hands the character the same request every physics step, as an input component does.
class StandInWalker : public Component {
public:
    Vec3 move{0.0f};
    bool crouch = false;
    bool jump = false;
    ThirdPersonCharacter* character = nullptr;
    void fixedUpdate() override {
        if (character) character->Move(move, crouch, jump);
    }
};
REFLECT(StandInWalker)

class CharacterTest : public ::testing::Test {
protected:
    static constexpr float kRadius = 0.3f;
    static constexpr float kHeight = 1.8f;

    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        registerPhysicsTypes();
        registerAnimTypes();
        registerCharacterTypes();
        TypeRegistry::instance().add<StandInWalker>();
        world = std::make_unique<World>();
        Time::setTimeScale(1.0f);
        log::clearCaptured();
        box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    }
    void TearDown() override { world.reset(); }

    // A static box centred at `at`.
    GameObject& box(const std::string& name, Vec3 at, Vec3 size, Vec3 eulerDegrees = Vec3(0.0f)) {
        GameObject& o = world->createObject(name);
        o.transform().localPosition = at;
        o.transform().localRotation = fromEuler(eulerDegrees);
        o.addComponent<BoxCollider>()->size = size;
        return o;
    }
    // The walking figure, feet at `at`, facing +z: a 70 kg capsule 1.8 m tall.
    ThirdPersonCharacter& figure(Vec3 at = Vec3(0.0f)) {
        GameObject& o = world->createObject("Walker");
        o.transform().localPosition = at;
        auto* rb = o.addComponent<Rigidbody>();
        rb->mass = 70.0f;
        auto* capsule = o.addComponent<CapsuleCollider>();
        capsule->radius = kRadius;
        capsule->height = kHeight;
        capsule->centre = {0, kHeight / 2, 0};
        capsule->friction = 0.0f;
        character = o.addComponent<ThirdPersonCharacter>();
        walker = o.addComponent<StandInWalker>();
        walker->character = character;
        return *character;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world->frame(Clock::kFixedStep);
    }
    void seconds(float s) { steps(static_cast<int>(s / Clock::kFixedStep + 0.5f)); }
    // Steps until `done` holds or the time runs out; false on time out.
    template <class F>
    bool stepUntil(float maxSeconds, F done) {
        for (int i = 0; i < static_cast<int>(maxSeconds / Clock::kFixedStep); ++i) {
            steps(1);
            if (done()) return true;
        }
        return false;
    }
    Vec3 position() const { return character->transform().position(); }
    CapsuleCollider& capsule() const { return *character->getComponent<CapsuleCollider>(); }
    Rigidbody& body() const { return *character->getComponent<Rigidbody>(); }

    std::unique_ptr<World> world;
    ThirdPersonCharacter* character = nullptr;
    StandInWalker* walker = nullptr;
};

}  // namespace engine::test
