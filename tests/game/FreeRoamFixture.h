// tests/game/FreeRoamFixture.h — free roam ("GamePlay1") as the program loads it, with every
// component type the program registers, on a phone's 2400 x 1080 screen; the input fed to each
// frame as the program feeds it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiSystem.h"

namespace engine::test {

// Gives each test its own world while sharing the process-wide screen, input, UI and time scale,
// which SetUp puts in a known state before loading the scene. Tests then move time on with
// frames() and reach objects by scene path through at() and rectOf().
class FreeRoamFixture : public ::testing::Test {
protected:
    static constexpr int kPhoneWidth = 2400, kPhoneHeight = 1080;
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        log::setEchoToStdout(false);
        registerAllPlatformTypes();
        registerGameTypes();
        Time::setTimeScale(1.0f);
        Screen::setSize(kPhoneWidth, kPhoneHeight);
        UiSystem::instance().releaseAll();
        Input::instance().releaseAll();
        world = std::make_unique<World>();
        std::string error;
        ASSERT_TRUE(world->scenes().setContentRoot(CITYDRIVE_CONTENT_DIR, &error)) << error;
        ASSERT_TRUE(world->scenes().loadNow("GamePlay1", &error)) << error;
        // The test body starts two frames in, so positions it reads first already include whatever
        // those frames changed.
        frames(2);
    }
    void TearDown() override {
        UiSystem::instance().releaseAll();
        Input::instance().releaseAll();
        // The world goes before the screen size is restored, so none of its objects see that
        // change.
        world.reset();
        Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    // Advances n / 60 s of game time: 306 frames make 5.1 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::instance().beginFrame();
            world->frame(kFrame);
        }
    }
    GameObject& at(const std::string& path) {
        GameObject* o = world->find(path);
        EXPECT_NE(o, nullptr) << path;
        // ASSERT_NE cannot be used in a function returning a value, so the throw ends the test.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    ScreenRect rectOf(const std::string& path) { return at(path).getComponent<RectLayout>()->screenRect(); }

    std::unique_ptr<World> world;
};

}  // namespace engine::test
