/*
 * Checks how key, button, axis, pointer and touch events turn into the state a frame sees. Setters
 * such as setKey record a change, beginFrame takes the snapshot, and the static queries read that
 * snapshot, so a test sets, begins a frame, then asks. Input is one shared instance: the tests
 * start with releaseAll to drop what an earlier one left held. The later tests cover input that
 * comes and goes between two frames, which must still be seen once.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/Input.h"

namespace engine {
namespace {

TEST(Input, PressedAndReleasedAreSeenForExactlyOneFrame) {
    Input& in = Input::instance();
    in.releaseAll();
    in.beginFrame();
    in.setKey(Key::F, true);
    EXPECT_FALSE(Input::getKey(Key::F));  // changes show from the next frame's snapshot
    in.beginFrame();
    EXPECT_TRUE(Input::getKey(Key::F));
    EXPECT_TRUE(Input::getKeyDown(Key::F));
    in.beginFrame();
    EXPECT_TRUE(Input::getKey(Key::F));
    // Down marks the change, not the state: it is gone on the second frame while the key is still
    // held.
    EXPECT_FALSE(Input::getKeyDown(Key::F));
    in.setKey(Key::F, false);
    in.beginFrame();
    EXPECT_TRUE(Input::getKeyUp(Key::F));
    EXPECT_FALSE(Input::getKey(Key::F));
}

TEST(Input, AxesFromKeysAndHeldValues) {
    Input& in = Input::instance();
    in.releaseAll();
    in.setKey(Key::Right, true);
    in.setKey(Key::W, true);
    in.beginFrame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);
    in.setKey(Key::Left, true);  // both ways cancel out
    in.setAxis("HorizontalJoystick", -0.5f);
    // 7 must read as 1, the top of the range.
    in.setAxis("VerticalJoystick", 7.0f);  // clamped
    in.beginFrame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::getAxis("HorizontalJoystick"), -0.5f);
    EXPECT_EQ(Input::getAxis("VerticalJoystick"), 1.0f);
    in.setKey(Key::Space, true);
    in.beginFrame();
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    in.releaseAll();
}

TEST(Input, TouchesBeginHoldAndEnd) {
    Input& in = Input::instance();
    in.releaseAll();
    in.beginFrame();
    // A released touch is still listed for one frame as ended, so a second frame is needed before
    // the list is sure to be empty.
    in.beginFrame();
    in.touchDown(1, {10, 20});
    in.touchDown(2, {300, 400});
    in.beginFrame();
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Began);
    in.touchUp(1);
    in.beginFrame();
    // The ended touch keeps its place in the list for this frame, so index 1 is still touch 2; it
    // drops out with the next one.
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Ended);
    EXPECT_EQ(Input::touches()[1].phase, Touch::Phase::Held);
    in.beginFrame();
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].id, 2);
    // A tap released before any frame saw it still begins, then ends.
    in.touchDown(3, {5, 5});
    in.touchUp(3);
    in.beginFrame();
    // Touch 2, still down, comes first and the tap second. Its end is held back by one frame, so
    // that the beginning is not skipped.
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[1].phase, Touch::Phase::Began);
    in.beginFrame();
    EXPECT_EQ(Input::touches()[1].phase, Touch::Phase::Ended);
    EXPECT_EQ(parseKey("LEFT_SHIFT"), Key::LeftShift);
    // An unknown name gives an empty result, which tests as false, and not some default key.
    EXPECT_FALSE(parseKey("hyperspace"));
}

// A quick tap on a slow frame: the press and its release both arrive before the next frame.
// The frame sees it held and pressed, the one after sees it released; nothing is lost.
TEST(Input, APressReleasedBeforeTheFrameIsHeldForThatFrame) {
    struct Case {
        const char* what;
        std::function<void(bool)> set;
        std::function<bool()> held, down, up;  // up: nullptr where there is no such query
    };
    const Case cases[] = {
        {"key", [](bool d) { Input::instance().setKey(Key::E, d); }, [] { return Input::getKey(Key::E); },
         [] { return Input::getKeyDown(Key::E); }, [] { return Input::getKeyUp(Key::E); }},
        {"Jump by space", [](bool d) { Input::instance().setKey(Key::Space, d); },
         [] { return Input::getButton("Jump"); }, [] { return Input::getButtonDown("Jump"); }, nullptr},
        {"named button", [](bool d) { Input::instance().setButton("Fire", d); }, [] { return Input::getButton("Fire"); },
         [] { return Input::getButtonDown("Fire"); }, nullptr},
        {"mouse button", [](bool d) { Input::instance().setPointer({40, 50}, d); }, [] { return Input::pointerHeld(); },
         nullptr, nullptr},
    };
    Input& in = Input::instance();
    // Runs the same sequence over the kinds of input. An empty std::function throws when called,
    // so the down and up queries are tested before use.
    for (const Case& c : cases) {
        in.releaseAll();
        in.beginFrame();
        // The first frame may still report the release from the round before; the second clears
        // it.
        in.beginFrame();
        c.set(true);
        c.set(false);
        in.beginFrame();
        EXPECT_TRUE(c.held()) << c.what;
        if (c.down) {
            EXPECT_TRUE(c.down()) << c.what;
        }
        if (c.up) {
            EXPECT_FALSE(c.up()) << c.what;
        }
        // The release held back from the last frame arrives now, together with its up event.
        in.beginFrame();
        EXPECT_FALSE(c.held()) << c.what;
        if (c.down) {
            EXPECT_FALSE(c.down()) << c.what;
        }
        if (c.up) {
            EXPECT_TRUE(c.up()) << c.what;
        }
        in.beginFrame();
        if (c.up) {
            EXPECT_FALSE(c.up()) << c.what;
        }
        // Pressed again while held (released and pressed between two frames): a new press.
        c.set(true);
        in.beginFrame();
        // Held before and held after: comparing the two states would show no change, so the press
        // itself has to be remembered for down to be true.
        c.set(false);
        c.set(true);
        in.beginFrame();
        EXPECT_TRUE(c.held()) << c.what;
        if (c.down) {
            EXPECT_TRUE(c.down()) << c.what;
        }
    }
    in.releaseAll();
    in.beginFrame();
}

TEST(Input, AKeysRepeatsAreNoNewPress) {
    Input& in = Input::instance();
    in.releaseAll();
    in.beginFrame();
    in.setKey(Key::W, true);
    in.beginFrame();
    EXPECT_TRUE(Input::getKeyDown(Key::W));
    in.setKey(Key::W, true);  // the window's auto-repeat
    // The key was already down, so a repeated true must not set the down event again.
    in.beginFrame();
    EXPECT_TRUE(Input::getKey(Key::W));
    EXPECT_FALSE(Input::getKeyDown(Key::W));
    in.releaseAll();
    in.beginFrame();
}

TEST(Input, AQuickClickIsHeldWhereItWasPressedAndAMoveKeepsTheButton) {
    Input& in = Input::instance();
    in.releaseAll();
    in.beginFrame();
    in.setPointer({100, 200}, true);
    in.setPointer({100, 200}, false);
    in.setPointerPosition({900, 10});  // the mouse goes on after the click
    in.beginFrame();
    EXPECT_TRUE(Input::pointerHeld());
    // For the frame that shows the click, the position is that of the press, so the click lands on
    // what was under the pointer; the later move to (900, 10) shows one frame after.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 200));
    in.beginFrame();
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(900, 10));
    in.setPointer({5, 5}, true);
    in.setPointerPosition({6, 7});  // dragging: still held
    // With the button still down nothing is held back: the frame gets the latest position, (6, 7),
    // not that of the press.
    in.beginFrame();
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(6, 7));
    in.releaseAll();
    in.beginFrame();
    EXPECT_FALSE(Input::pointerHeld());
}

// The on-screen stick flicked and let go between two frames: the frame sees the flick.
TEST(Input, AnAxisSetAndLetGoBeforeTheFrameShowsItsValueForThatFrame) {
    struct Case {
        const char* what;
        std::function<void()> letGo;
    };
    const Case cases[] = {
        {"set back to 0", [] { Input::instance().setAxis("HorizontalJoystick", 0.0f); }},
        {"cleared", [] { Input::instance().clearAxis("HorizontalJoystick"); }},
    };
    Input& in = Input::instance();
    for (const Case& c : cases) {
        in.releaseAll();
        in.beginFrame();
        in.setAxis("HorizontalJoystick", 0.4f);
        in.setAxis("HorizontalJoystick", 0.9f);
        c.letGo();
        in.beginFrame();
        // The later of the two values is shown, neither the 0.4 before it nor the 0 after it.
        EXPECT_EQ(Input::getAxis("HorizontalJoystick"), 0.9f) << c.what;
        in.beginFrame();
        EXPECT_EQ(Input::getAxis("HorizontalJoystick"), 0.0f) << c.what;
        // Held across frames it reads as held, and a release that follows a seen hold is at once.
        in.setAxis("HorizontalJoystick", -0.5f);
        in.beginFrame();
        // The hold has now been seen by a frame, so letting go needs no extra frame: the next one
        // reads 0.
        in.beginFrame();
        EXPECT_EQ(Input::getAxis("HorizontalJoystick"), -0.5f) << c.what;
        c.letGo();
        in.beginFrame();
        EXPECT_EQ(Input::getAxis("HorizontalJoystick"), 0.0f) << c.what;
    }
    // Leaves the shared instance at rest for whichever test runs next.
    in.releaseAll();
    in.beginFrame();
}

}  // namespace
}  // namespace engine
