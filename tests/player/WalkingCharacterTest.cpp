// The walking player's footsteps: the step cycle follows the figure's motion, a clip never
// sounds twice in a row, and nothing sounds in the air or crouched.
#include <set>
#include <string>
#include <vector>

#include "WalkingFixture.h"

namespace engine::test {
namespace {

TEST_F(WalkingTest, AStandingCharacterNeverAdvancesItsStepCycle) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
    };
    // A wall right in front of the player: full input into it moves nothing.
    const Case cases[] = {
        {"no input", {}}, {"running into the wall", {Key::W}}, {"walking into the wall", {Key::W, Key::LeftShift}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once before the body. Each row runs it again for a
        // fresh world and released keys and ends with its own TearDown, so no row inherits a
        // position, step cycle or footstep count.
        SetUp();
        hub(ControlMode::simple);
        camera(20, 0);
        GameObject& wall = world->createObject("Wall");
        // The wall is 1 deep and centred at z 0.85, so its near face is at 0.35, just 0.05 beyond
        // the capsule's radius of 0.3. It stands on the floor and, at 2 high, overtops the 1.8
        // capsule.
        wall.transform().localPosition = {0, 1, 0.3f + 0.05f + 0.5f};
        wall.addComponent<BoxCollider>()->size = {4, 2, 1};
        player();
        seconds(0.5f);
        ASSERT_FLOAT_EQ(character->m_StepCycle, 0.0f);
        for (Key k : c.keys) Input::instance().setKey(k, true);
        seconds(3.0f);
        EXPECT_FLOAT_EQ(character->m_StepCycle, 0.0f);
        EXPECT_EQ(character->footstepCount(), 0);
        // Checks the premise too: if the wall let the player through, a moving step cycle would be
        // right.
        EXPECT_LT(character->transform().position().z, 0.01f);
        TearDown();
    }
}

TEST_F(WalkingTest, FootstepsFollowThePaceAndNeverRepeatAClip) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        float pace;  // move length
    };
    const Case cases[] = {{"running", {Key::W}, 1.0f}, {"walking", {Key::W, Key::LeftShift}, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        hub(ControlMode::simple);
        camera(20, 0);
        player();
        seconds(0.5f);
        for (Key k : c.keys) Input::instance().setKey(k, true);
        AudioSource& source = *character->getComponent<AudioSource>();
        std::vector<std::string> played;
        int seen = 0;
        const float time = 20.0f;
        // The 20 s run as 1200 single frames, so the clip is read in the same frame its footstep
        // is counted. With longer strides a second footstep could replace the clip before it was
        // noted.
        for (int i = 0; i < static_cast<int>(time * 60); ++i) {
            frames(1);
            if (character->footstepCount() != seen) {
                ASSERT_EQ(character->footstepCount(), seen + 1) << "one footstep a step at most";
                seen = character->footstepCount();
                played.push_back(source.clip().name);
            }
        }
        // One every m_StepInterval of cycle; the cycle runs at the pace per second.
        EXPECT_NEAR(character->m_StepCycle, time * c.pace, 0.1f);
        // Running should bring the cycle to about 20 and walking to about 10, so walking gets half
        // the footsteps in the same time.
        EXPECT_NEAR(static_cast<float>(played.size()), time * c.pace / character->m_StepInterval, 2.0f);
        for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "footstep " << i;
        EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 4u) << "every clip heard";
        // The character reorders m_FootstepSounds as it plays, so a clip's index says nothing
        // about the order in which player() listed it.
        EXPECT_EQ(character->m_FootstepSounds[0].name, played.back()) << "the last one waits in slot 0";
        TearDown();
    }
}

TEST_F(WalkingTest, NoFootstepsInTheAirCrouchedOrSwitchedOff) {
    struct Case {
        const char* name;
        bool jump, crouch, soundOn;
        bool cycleRuns;
    };
    const Case cases[] = {
        {"in the air: the cycle runs, nothing sounds", true, false, true, true},
        {"crouched: the cycle stands still", false, true, true, false},
        {"footsteps off: the cycle runs, nothing sounds", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        hub(ControlMode::simple);
        camera(20, 0);
        player();
        character->footsSoundActive = c.soundOn;
        seconds(0.5f);
        if (c.crouch) Input::instance().setKey(Key::C, true);
        Input::instance().setKey(Key::W, true);
        // W gets a frame of its own before Space, so the jump starts from a run. The counts are
        // taken only two frames after the press, which keeps footsteps made on the ground out of
        // the comparison.
        frames(1);
        if (c.jump) Input::instance().setKey(Key::Space, true);
        frames(2);
        const int before = character->footstepCount();
        const float cycle = character->m_StepCycle;
        // Watch a flight (or as long): 0.6 s.
        bool alwaysInAir = true;
        for (int i = 0; i < 36; ++i) {
            frames(1);
            alwaysInAir = alwaysInAir && !character->isGrounded();
        }
        // Without this check the row could pass on a player that never left the ground or landed
        // early.
        if (c.jump) {
            ASSERT_TRUE(alwaysInAir);
        }
        EXPECT_EQ(character->footstepCount(), before);
        // At full pace 36 frames add about 0.6 to the cycle, so a gain above 0.5 means it ran
        // through nearly the whole window.
        if (c.cycleRuns)
            EXPECT_GT(character->m_StepCycle, cycle + 0.5f);
        else
            EXPECT_FLOAT_EQ(character->m_StepCycle, cycle);
        // The sound was off before the first frame, so here the total must be 0 and not just
        // unchanged.
        if (!c.soundOn) {
            EXPECT_EQ(character->footstepCount(), 0);
        }
        TearDown();
    }
}

TEST_F(WalkingTest, OneFootstepClipPlaysEveryStepAndNoneIsNoError) {
    for (size_t clips : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(clips);
        SetUp();
        hub(ControlMode::simple);
        camera(20, 0);
        player();
        // Resizing to 1 keeps only "footstep-1", which then has to repeat because there is no
        // other clip to choose. Resizing to 0 leaves nothing to play, yet the cycle must still
        // pass 1.5 in the two seconds of running.
        character->m_FootstepSounds.resize(clips);
        seconds(0.5f);
        Input::instance().setKey(Key::W, true);
        seconds(2.0f);
        EXPECT_EQ(character->footstepCount() > 0, clips == 1);
        EXPECT_GT(character->m_StepCycle, 1.5f);
        TearDown();
    }
}

}  // namespace
}  // namespace engine::test
