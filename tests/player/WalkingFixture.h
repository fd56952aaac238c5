// tests/player/WalkingFixture.h — a running World with a floor, a control hub, a main camera
// and the walking player (WalkingCharacter, WalkingInput, audio source) fed by the real input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/character/CharacterTypes.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/ControlHub.h"
#include "platform/kit/KitTrafficTypes.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "player/PlayerTypes.h"
#include "player/WalkingCharacter.h"
#include "player/WalkingInput.h"

namespace engine::test {

class WalkingTest : public ::testing::Test {
protected:
    // Also called by tests at the top of each table row, so it must build everything from scratch
    // whatever the row before left behind.
    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        registerPhysicsTypes();
        registerAnimTypes();
        registerAudioTypes();
        registerRenderTypes();
        registerKitTrafficTypes();
        registerCharacterTypes();
        registerPlayerTypes();
        // The input and ControlHub::jump are shared by the whole process and outlive the world. A
        // key, stick axis or jump press left by an earlier test would otherwise move the new
        // player.
        Input::instance().releaseAll();
        for (const char* axis : {"Horizontal", "Vertical", "HorizontalJoystick", "VerticalJoystick"})
            Input::instance().clearAxis(axis);
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) Input::instance().setKey(static_cast<Key>(k), false);
        ControlHub::jump = false;
        world = std::make_unique<World>();
        Time::setTimeScale(1.0f);
        // Cleared after the type registration and the new world, so logCount() sees only what the
        // test itself causes.
        log::clearCaptured();
        GameObject& ground = world->createObject("Ground");
        // The box is 1 thick and centred at -0.5, which puts its top at y 0, where the player's
        // feet start.
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.addComponent<BoxCollider>()->size = {200, 1, 200};
    }
    // May run twice in a row, once at the end of a table row and once by GoogleTest; the second
    // reset then finds no world and does nothing.
    void TearDown() override {
        world.reset();
        Input::instance().releaseAll();
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) Input::instance().setKey(static_cast<Key>(k), false);
        for (const char* axis : {"Horizontal", "Vertical", "HorizontalJoystick", "VerticalJoystick"})
            Input::instance().clearAxis(axis);
        ControlHub::jump = false;
    }

    // Call before the first frame. The object's name matters, as a test looks it up as "Controls"
    // to change the mode while running.
    void hub(ControlMode mode) {
        GameObject& o = world->createObject("Controls");
        o.addComponent<ControlHub>()->controlMode = mode;
    }
    // The main camera, turned by Euler degrees (pitch, yaw, 0).
    GameObject& camera(float pitch, float yaw) {
        // Leaving this call out is how tests get a world without a main camera; the tag is what
        // marks the camera as the main one.
        GameObject& o = world->createObject("MainCamera");
        o.tag = Camera::kMainTag;
        o.transform().localPosition = {0, 3, -5};
        o.transform().localRotation = fromEuler({pitch, yaw, 0});
        o.addComponent<Camera>();
        return o;
    }
    // The walking player, feet at `at`, its footsteps on its own audio source.
    WalkingCharacter& player(Vec3 at = Vec3(0.0f)) {
        GameObject& o = world->createObject("Player");
        o.transform().localPosition = at;
        o.addComponent<Rigidbody>()->mass = 70.0f;
        auto* capsule = o.addComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        // Half of the 1.8 height, so the capsule reaches from y 0 to 1.8 and the object's position
        // is at the feet.
        capsule->centre = {0, 0.9f, 0};
        capsule->friction = 0.0f;
        o.addComponent<AudioSource>();
        character = o.addComponent<WalkingCharacter>();
        // Four different names, so a test can tell from the source's clip which footstep was
        // played.
        character->m_FootstepSounds = {AudioClip{"footstep-1"}, AudioClip{"footstep-2"}, AudioClip{"footstep-3"},
                                       AudioClip{"footstep-4"}};
        input = o.addComponent<WalkingInput>();
        return *character;
    }

    // Frames as the main loop runs them: the input's snapshot, then the world's frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::instance().beginFrame();
            world->frame(1.0f / 60.0f);
        }
    }
    // Adding 0.5 rounds to the nearest whole frame, as the cast alone would cut a product just
    // under a whole number down by one: 0.2 s gives 12 frames, 0.5 s gives 30.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Counts the log lines that contain the text; a line holding it twice counts once.
    int logCount(const std::string& text) const {
        int n = 0;
        for (const auto& l : log::captured())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<World> world;
    // Both pointers are set by player() and refer to components the world owns. Use them only
    // after player() and before TearDown, which destroys the world but leaves the pointers as they
    // are.
    WalkingCharacter* character = nullptr;
    WalkingInput* input = nullptr;
};

}  // namespace engine::test
