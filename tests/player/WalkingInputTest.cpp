// The walking controls: keys or the on-screen stick into a camera-relative move, Shift for
// walking pace, world axes without a main camera, and the jump press taken once.
#include <vector>

#include "WalkingFixture.h"

namespace engine::test {
namespace {

TEST_F(WalkingTest, TurnsKeysOrTheStickIntoACameraRelativeMove) {
    struct Case {
        const char* name;
        ControlMode mode;
        std::vector<Key> keys;
        float stickH, stickV;  // on-screen stick axes
        bool camera;
        float pitch, yaw;
        Vec3 move;
    };
    // One over the square root of 2. With the camera turned 45 degrees, its right is (d, 0, -d)
    // and its forward (d, 0, d), so a stick at (1, 1) adds up to (2d, 0, 0).
    const float d = 0.70710678f;
    // Camera pitch must not shorten the move: looking 60 degrees down, W still gives a full length
    // of 1. The move itself isn't normalised either, so W and A give (-1, 0, 1), about 1.41 long.
    const Case cases[] = {
        {"W, camera behind", ControlMode::simple, {Key::W}, 0, 0, true, 20, 0, {0, 0, 1}},
        {"arrow up is W", ControlMode::simple, {Key::Up}, 0, 0, true, 20, 0, {0, 0, 1}},
        {"D, camera along +x: its right", ControlMode::simple, {Key::D}, 0, 0, true, 0, 90, {0, 0, -1}},
        {"W, camera back, steeply down", ControlMode::simple, {Key::W}, 0, 0, true, 60, 180, {0, 0, -1}},
        {"W and A together", ControlMode::simple, {Key::W, Key::A}, 0, 0, true, 10, 0, {-1, 0, 1}},
        {"Shift halves the keys", ControlMode::simple, {Key::W, Key::LeftShift}, 0, 0, true, 20, 0, {0, 0, 0.5f}},
        {"the stick does not walk by keyboard", ControlMode::simple, {}, 1, 1, true, 20, 0, {0, 0, 0}},
        {"C crouches but does not move", ControlMode::simple, {Key::C}, 0, 0, true, 20, 0, {0, 0, 0}},
        {"stick forward, camera along +x", ControlMode::touch, {}, 0, 1, true, 30, 90, {1, 0, 0}},
        {"stick diagonal, camera turned 45", ControlMode::touch, {}, 1, 1, true, 15, 45, {2 * d, 0, 0}},
        {"Shift halves the stick", ControlMode::touch, {Key::LeftShift}, 0.6f, 0.8f, true, 20, 0, {0.3f, 0, 0.4f}},
        {"keys do not walk on screen", ControlMode::touch, {Key::W}, 0, 0, true, 20, 0, {0, 0, 0}},
        {"no camera: world axes", ControlMode::simple, {Key::W, Key::D}, 0, 0, false, 0, 0, {1, 0, 1}},
        {"no camera: stick, halved", ControlMode::touch, {Key::LeftShift}, -1, 0, false, 0, 0, {-0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        hub(c.mode);
        if (c.camera) camera(c.pitch, c.yaw);
        player();
        // The keys go down while the hub is still in simple mode: in touch mode a key newly
        // pressed would bring the keyboard back, one held from before means nothing.
        ControlHub* controls = world->find("Controls")->getComponent<ControlHub>();
        controls->controlMode = ControlMode::simple;
        for (Key k : c.keys) Input::instance().setKey(k, true);
        // These frames make the keys old news before the mode changes, so in touch rows Shift
        // still halves the stick while W alone does nothing.
        frames(2);
        controls->controlMode = c.mode;
        Input::instance().setAxis("HorizontalJoystick", c.stickH);
        Input::instance().setAxis("VerticalJoystick", c.stickV);
        // Enough frames for the input to read the new axes and for a physics step to hand the move
        // to the character, whose speed is checked below.
        frames(3);
        EXPECT_NEAR(input->m_Move.x, c.move.x, 1e-4f);
        EXPECT_NEAR(input->m_Move.y, c.move.y, 1e-4f);
        EXPECT_NEAR(input->m_Move.z, c.move.z, 1e-4f);
        // The character got the move, cut to length 1.
        EXPECT_NEAR(character->moveSpeed(), std::min(glm::length(c.move), 1.0f), 1e-4f);
        // The reference must be found in rows with a camera and stay empty in those without.
        EXPECT_EQ(input->m_Cam.get() != nullptr, c.camera);
        const bool crouchKey = std::find(c.keys.begin(), c.keys.end(), Key::C) != c.keys.end();
        EXPECT_EQ(character->isCrouching(), crouchKey);
        TearDown();
    }
}

TEST_F(WalkingTest, WithoutAMainCameraWarnsOnceAndWalksTheWorldAxes) {
    hub(ControlMode::simple);
    player();
    Input::instance().setKey(Key::W, true);
    seconds(2.0f);
    // The camera is missing in all 120 frames, yet the warning must appear a single time and not
    // flood the log.
    EXPECT_EQ(logCount("no main camera"), 1);
    // Without a camera W means world +z, so the player must get well forward, and x must stay near
    // 0.
    EXPECT_GT(character->transform().position().z, 4.0f);
    EXPECT_NEAR(character->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(WalkingTest, KeepsTheLastInputInAModeWithoutWalkingControls) {
    hub(ControlMode::simple);
    camera(20, 0);
    player();
    Input::instance().setKey(Key::W, true);
    frames(3);
    ASSERT_NEAR(input->v, 1.0f, 1e-6f);
    // A value that is neither simple nor touch, the two modes these tests walk in. W is released
    // only after the switch, so a v still at 1 shows that the keys are no longer read.
    ControlHub::manager->controlMode = static_cast<ControlMode>(7);
    Input::instance().setKey(Key::W, false);
    frames(3);
    EXPECT_NEAR(input->v, 1.0f, 1e-6f);
    EXPECT_NEAR(input->m_Move.z, 1.0f, 1e-4f);
}

TEST_F(WalkingTest, AnOnScreenJumpIsTakenOnceEvenWhenTheCharacterCannotJump) {
    struct Case {
        const char* name;
        bool crouched;  // crouched figures do not jump
        int jumps;
    };
    const Case cases[] = {{"standing: one jump", false, 1}, {"crouched: none, and none later", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        hub(ControlMode::touch);
        camera(20, 0);
        player();
        seconds(0.5f);
        if (c.crouched) Input::instance().setKey(Key::C, true);
        frames(3);
        // Stands in for a tap on the on-screen jump button. The flag is static, so it stays set
        // until the input takes it.
        ControlHub::jump = true;
        frames(1);
        EXPECT_FALSE(ControlHub::jump) << "consumed by the first frame";
        // Two more frames give the physics step time to come round and pass the press on to the
        // character.
        frames(2);
        EXPECT_FALSE(input->m_Jump) << "handed to the character at the next physics step";
        EXPECT_EQ(character->jumpCount(), c.jumps);
        // Standing up again later does not bring the press back.
        Input::instance().setKey(Key::C, false);
        // Long enough for the standing figure to land again, and for a press kept back during the
        // crouch to show up as a late jump.
        seconds(2.0f);
        EXPECT_EQ(character->jumpCount(), c.jumps);
        EXPECT_TRUE(character->isGrounded());
        TearDown();
    }
}

TEST_F(WalkingTest, AJumpKeyHeldDownJumpsOnce) {
    hub(ControlMode::simple);
    camera(20, 0);
    player();
    seconds(0.5f);
    Input::instance().setKey(Key::Space, true);
    // Three seconds outlast the flight, so the player lands with Space still down. A jump
    // triggered by the held key, not by the press, would be counted again here.
    seconds(3.0f);
    EXPECT_EQ(character->jumpCount(), 1);
    Input::instance().setKey(Key::Space, false);
    // The release needs frames of its own. If the key went up and down again between two frames,
    // the input's snapshot would show it held throughout and there would be no new press.
    frames(2);
    Input::instance().setKey(Key::Space, true);
    seconds(0.5f);
    EXPECT_EQ(character->jumpCount(), 2);
}

TEST_F(WalkingTest, AJumpPressedInTheAirIsDropped) {
    hub(ControlMode::touch);
    camera(20, 0);
    player();
    seconds(0.5f);
    ControlHub::jump = true;
    // Twelve frames: the first press has been used and the player is still rising or falling,
    // which the two checks below confirm before the second press.
    seconds(0.2f);
    ASSERT_EQ(character->jumpCount(), 1);
    ASSERT_FALSE(character->isGrounded());
    ControlHub::jump = true;  // mid-air
    // By now the player has had time to land. A press remembered from the air would have started a
    // second jump, so the count must still be 1, and the flag must have been taken all the same.
    seconds(2.0f);
    EXPECT_FALSE(ControlHub::jump);
    EXPECT_EQ(character->jumpCount(), 1);
}

}  // namespace
}  // namespace engine::test
