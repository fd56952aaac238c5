// tests/player/BoardingFixture.h — the boarding lab (content/scenes/BoardingLab.json) running in a
// real world: real physics, animator, scheduler; keys fed through the input as the program does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "platform/anim/Animator.h"
#include "platform/app/Program.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/ControlHub.h"
#include "player/DriveVehicle.h"

namespace boarding_test {

using namespace engine;

inline constexpr float kFrame = 1.0f / 60.0f;
// Standing in a zone, a little short of the handle point.
inline const Vec3 kInCarZone{2.3f, 0.0f, 5.8f};
inline const Vec3 kInBikeZone{-4.9f, 0.0f, 5.5f};
inline const Vec3 kOutside{0.0f, 0.0f, 0.0f};

class BoardingTest : public ::testing::Test {
public:
    void SetUp() override {
        log::setEchoToStdout(false);
        static bool registered = [] {
            registerAllPlatformTypes();
            registerGameTypes();
            return true;
        }();
        (void)registered;
        Time::setTimeScale(1.0f);
        Input::instance().releaseAll();
        world.reset();  // the old world first: the newest live one is the current one
        world = std::make_unique<World>();
        ASSERT_TRUE(world->scenes().setContentRoot(CITYDRIVE_CONTENT_DIR));
        std::string error;
        ASSERT_TRUE(world->scenes().loadNow("BoardingLab", &error)) << error;
        frames(5);
        log::clearCaptured();
    }
    void TearDown() override {
        Input::instance().releaseAll();
        world.reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::instance().beginFrame();
            world->frame(kFrame);
        }
    }
    // Frames until `done` holds (checked after each frame); false when it never does.
    bool frameUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
    void holdF(bool down) { Input::instance().setKey(Key::F, down); }

    GameObject& object(const std::string& path) {
        GameObject* o = world->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    DriveVehicle& driver() { return *DriveVehicle::instance.get(); }
    GameObject& player() { return driver().gameObject(); }
    Animator& animator() { return *player().getComponent<Animator>(); }
    AIVehicle& ai(const std::string& vehicle) { return *object(vehicle).getComponent<AIVehicle>(); }
    Transform& door() { return object("Car/DoorPivot").transform(); }
    AudioSource& camSound() { return *object("Camera").getComponent<AudioSource>(); }
    GameObject* arrow() { return player().child(0); }
    void standAt(const Vec3& at) { player().transform().setPosition(at); }

    // Boards the car with F and keeps it held until the car sequence reaches `phase`.
    void carUntil(PlayerCarStatus phase) {
        standAt(kInCarZone);
        holdF(true);
        ASSERT_TRUE(frameUntil([&] { return driver().carStatus() == phase || driver().carStatus() == PlayerCarStatus::Sit; }));
        if (driver().carStatus() == phase) return holdF(false);
        // Seated: let go, then ask to get out once the seat's clip has played.
        holdF(false);
        if (phase == PlayerCarStatus::Sit) return;
        animator().setNormalizedTime(1.0f);
        holdF(true);
        frames(1);
        holdF(false);
        ASSERT_TRUE(frameUntil([&] { return driver().carStatus() == phase; }));
    }
    void bikeUntil(PlayerBikeStatus phase) {
        standAt(kInBikeZone);
        holdF(true);
        ASSERT_TRUE(frameUntil([&] { return driver().bikeStatus() == phase || driver().bikeStatus() == PlayerBikeStatus::Sit; }));
        holdF(false);
        if (driver().bikeStatus() == phase) return;
        animator().setNormalizedTime(1.0f);
        holdF(true);
        frames(1);
        holdF(false);
        ASSERT_TRUE(frameUntil([&] { return driver().bikeStatus() == phase; }));
    }

    std::unique_ptr<World> world;
};

}  // namespace boarding_test
