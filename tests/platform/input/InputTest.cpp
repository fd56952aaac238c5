#include <gtest/gtest.h>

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
    in.beginFrame();
    in.touchDown(1, {10, 20});
    in.touchDown(2, {300, 400});
    in.beginFrame();
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Began);
    in.touchUp(1);
    in.beginFrame();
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
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[1].phase, Touch::Phase::Began);
    in.beginFrame();
    EXPECT_EQ(Input::touches()[1].phase, Touch::Phase::Ended);
    EXPECT_EQ(parseKey("LEFT_SHIFT"), Key::LeftShift);
    EXPECT_FALSE(parseKey("hyperspace"));
}

}  // namespace
}  // namespace engine
