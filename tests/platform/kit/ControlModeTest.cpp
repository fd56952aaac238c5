// The control hub follows the player's hands: a finger on the screen switches to touch mode, a
// key press back to simple mode, whatever mode the scene started in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/kit/ControlHub.h"
#include "platform/kit/KitTrafficTypes.h"
#include "tests/platform/kit/DriveFixture.h"

namespace engine::test {
namespace {

class ControlModeTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        registerKitTrafficTypes();
        Input::instance().releaseAll();
        ControlHub::driving = false;
    }
    void TearDown() override {
        Input::instance().releaseAll();
        DriveTest::TearDown();
    }
    ControlHub* makeHub(ControlMode start) {
        hub = world->createObject("Kit").addComponent<ControlHub>();
        hub->controlMode = start;
        frame();
        return hub;
    }
    // One frame as the main loop runs it: the input snapshot, then the world.
    void frame() {
        Input::instance().beginFrame();
        world->frame(1.0f / 60.0f);
    }
    // A hand's action, then a frame to see it.
    void act(const std::string& what) {
        Input& in = Input::instance();
        if (what == "touch") in.touchDown(3, {1800, 800});
        if (what == "lift") in.touchUp(3);
        if (what == "key w") in.setKey(Key::W, true);
        if (what == "key up") in.setKey(Key::W, false);
        if (what == "key f1") in.setKey(Key::F1, true);
        if (what == "f1 up") in.setKey(Key::F1, false);
        if (what == "key shift") in.setKey(Key::LeftShift, true);
        if (what == "key c") in.setKey(Key::C, true);
        frame();
    }

    ControlHub* hub = nullptr;
};

TEST_F(ControlModeTest, TouchesAndKeysSwitchTheModeFromWhereTheSceneStartedIt) {
    struct Case {
        const char* what;
        ControlMode start;
        std::vector<const char*> actions;
        ControlMode after;
    };
    const Case cases[] = {
        {"the scene's mode stands until a hand moves", ControlMode::touch, {}, ControlMode::touch},
        {"simple stays simple untouched", ControlMode::simple, {}, ControlMode::simple},
        {"a finger on the screen: touch", ControlMode::simple, {"touch"}, ControlMode::touch},
        {"lifting the finger keeps touch", ControlMode::simple, {"touch", "lift"}, ControlMode::touch},
        {"a key press: back to simple", ControlMode::touch, {"key w"}, ControlMode::simple},
        {"touch, then a key", ControlMode::simple, {"touch", "lift", "key w"}, ControlMode::simple},
        {"a key, then a touch", ControlMode::touch, {"key w", "key up", "touch"}, ControlMode::touch},
        // Held keys are not presses: a key still down when the finger lands does not undo it.
        {"a key held through the touch", ControlMode::simple, {"key w", "touch"}, ControlMode::touch},
        {"the developer overlay's key does not count", ControlMode::touch, {"key f1", "f1 up"}, ControlMode::touch},
        {"Shift only sets the pace, in either mode", ControlMode::touch, {"key shift"}, ControlMode::touch},
        {"C only crouches, in either mode", ControlMode::touch, {"key c"}, ControlMode::touch},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh world and hands for each case
        SetUp();
        makeHub(c.start);
        for (const char* a : c.actions) act(a);
        EXPECT_EQ(hub->controlMode, c.after) << c.what;
    }
}

TEST_F(ControlModeTest, SwitchingToTouchKeepsAPlayerWhoDrivesInTheVehicle) {
    // Touch mode reads a false `driving` as "get out": a player at the wheel who puts a finger
    // on the screen must find it true, one on foot false.
    for (bool atTheWheel : {true, false}) {
        TearDown();
        SetUp();
        car();
        driver->status = atTheWheel ? VehicleStatus::Player : VehicleStatus::EmptyOn;
        ControlHub::driving = !atTheWheel;
        makeHub(ControlMode::simple);
        act("touch");
        EXPECT_EQ(hub->controlMode, ControlMode::touch);
        EXPECT_EQ(ControlHub::driving, atTheWheel) << (atTheWheel ? "at the wheel" : "on foot");
    }
}

TEST_F(ControlModeTest, TheDriveInputsFollowTheNewMode) {
    makeHub(ControlMode::touch);
    Input::instance().setAxis("VerticalJoystick", 0.5f);
    act("key w");  // simple now: the key drives, the stick does not
    EXPECT_EQ(hub->controlMode, ControlMode::simple);
    EXPECT_FLOAT_EQ(HubInputs::throttle, 1.0f);
    act("key up");
    act("touch");
    EXPECT_FLOAT_EQ(HubInputs::throttle, 0.5f);
    Input::instance().clearAxis("VerticalJoystick");
}

}  // namespace
}  // namespace engine::test
