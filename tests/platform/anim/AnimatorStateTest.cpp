/*
 * Feeds an AnimatorState hand-made controllers and checks how it counts time, picks transitions
 * and samples poses, with no world or component around it. JSON text goes through controllerFrom
 * into a shared, constant controller; the AnimatorState built on it keeps the running state, its
 * normalized time and the parameter values. Setters store a value and the next update() tests the
 * transitions against it, so a test calls update() between setting and checking. play() and
 * setNormalizedTime() act at once. Normalized time counts plays, seconds times speed over length,
 * and runs on past 1.
 */
#include "platform/anim/AnimatorState.h"

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using engine::AnimatorController;
using engine::AnimatorState;

namespace {

// A parse failure is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a
// function that returns a value. The empty controller handed back then spares the caller a null
// pointer, and the parser's error text shows in the test output.
std::shared_ptr<const AnimatorController> controllerFrom(const std::string& text) {
    std::string error;
    auto parsed = AnimatorController::fromJsonText(text, error);
    EXPECT_TRUE(parsed) << error;
    if (!parsed) return std::make_shared<const AnimatorController>();
    return std::make_shared<const AnimatorController>(std::move(*parsed));
}

// Steps of 1/64 s are exact in binary: normalized time lands exactly on the thresholds.
constexpr float kStep = 1.0f / 64.0f;

// The first update (1-based) after which `passed(normalizedTime)` holds.
template <typename Test>
int firstFrame(AnimatorState& anim, Test passed, int limit = 10000) {
    // The test runs after each update, so the starting time 0 is never offered to it and the
    // lowest possible answer is 1.
    for (int frame = 1; frame <= limit; ++frame) {
        anim.update(kStep);
        if (passed(anim.normalizedTime())) return frame;
    }
    // No frame passed within the limit. -1 matches no expected frame number, so the caller's
    // comparison fails instead of the loop running forever.
    return -1;
}

// Strict and non-strict comparisons differ by one frame only where a step lands exactly on the
// threshold, which is why 0.5 appears with both.
TEST(AnimatorState, NormalizedTimeCrossesThresholdsAtTheRightGameTime) {
    // A 2 s clip: normalized time t / 2. "> x" is strict, as the boarding phases test it.
    struct Case { bool loop; double threshold; bool strict; int frame; };
    // Expected frame = threshold * 2 s * 64 steps per second, rounded up, plus one more when a
    // strict test meets an exact hit. For 2.5 plays that is 5 s, or frame 320.
    const Case cases[] = {
        {false, 0.3, true, 39},   // 0.6 s is frame 38.4
        {false, 0.5, true, 65},   // exactly 0.5 at frame 64, which is not > 0.5
        {false, 0.5, false, 64},
        {false, 1.0, false, 128},  // one complete play at 2 s
        {true, 0.3, true, 39},
        {true, 1.0, false, 128},
        {true, 2.5, false, 320},  // a looping clip keeps counting plays
        {false, 2.5, false, 320},  // and so does one that holds its last pose
    };
    for (const Case& c : cases) {
        auto controller = controllerFrom(std::string(R"({"states": [{"name": "Drive Car", "length": 2, "loop": )") +
                                         (c.loop ? "true" : "false") + "}]}");
        AnimatorState anim(controller);
        // A new AnimatorState per case starts the count at zero; reusing one would carry over the
        // time of the case before.
        const int frame = firstFrame(anim, [&](double t) { return c.strict ? t > c.threshold : t >= c.threshold; });
        EXPECT_EQ(frame, c.frame) << "loop " << c.loop << " threshold " << c.threshold << " strict " << c.strict;
    }
}

TEST(AnimatorState, SixtyFramesASecondReachOnePlayInTwoSeconds) {
    AnimatorState anim(controllerFrom(R"({"states": [{"name": "A", "length": 2}]})"));
    // 1/60 has no exact binary form, so 120 steps add up to about 2 s with a small rounding error.
    // Hence the tolerance below, where the 1/64 steps can be compared exactly.
    for (int i = 0; i < 120; ++i) anim.update(1.0f / 60.0f);
    EXPECT_NEAR(anim.normalizedTime(), 1.0, 1e-5);
}

TEST(AnimatorState, SpeedScalesAndZeroTimeHolds) {
    AnimatorState anim(controllerFrom(R"({"states": [{"name": "A", "length": 2, "speed": 2}]})"));
    // 0.5 s at speed 2 plays 1 s of the 2 s state, which is normalized time 0.5.
    anim.update(0.5f);
    EXPECT_DOUBLE_EQ(anim.normalizedTime(), 0.5);
    anim.update(0.0f);  // paused game
    // A negative step must not run the state backwards, and a NaN must not reach the sum: once
    // added, it would make every later normalized time NaN as well.
    anim.update(-1.0f);
    anim.update(NAN);
    EXPECT_DOUBLE_EQ(anim.normalizedTime(), 0.5);
}

TEST(AnimatorState, RestartAndPlayStartTheStateOver) {
    AnimatorState anim(controllerFrom(R"({"states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}]})"));
    anim.update(0.75f);
    // Winding back to 0 changes the time and leaves the state alone. The 0.25 s update that
    // follows must give 0.25, not 1.0, so nothing of the earlier 0.75 may survive.
    anim.setNormalizedTime(0.0);
    EXPECT_EQ(anim.normalizedTime(), 0.0);
    EXPECT_EQ(anim.currentStateName(), "A");
    anim.update(0.25f);
    EXPECT_DOUBLE_EQ(anim.normalizedTime(), 0.25);

    // play() needs no transition between the states and no update() to take effect: name and time
    // are checked straight after the call.
    EXPECT_TRUE(anim.play("B"));
    EXPECT_EQ(anim.currentStateName(), "B");
    EXPECT_EQ(anim.normalizedTime(), 0.0);
    anim.update(0.5f);
    EXPECT_TRUE(anim.play("B"));  // playing the current state restarts it too
    EXPECT_EQ(anim.normalizedTime(), 0.0);
}

// Two states joined by one trigger each way. The "Go" condition leaves out "mode" and "Back"
// spells it out; both forms must behave the same for a trigger. With no "defaultState" given, the
// run starts in A, the first state listed.
const char* kTriggers = R"({
  "parameters": [ {"name": "Go", "type": "trigger"}, {"name": "Back", "type": "trigger"} ],
  "states": [ {"name": "A", "length": 1}, {"name": "B", "length": 1} ],
  "transitions": [ {"from": "A", "to": "B", "conditions": [ {"parameter": "Go"} ]},
                   {"from": "B", "to": "A", "conditions": [ {"parameter": "Back", "mode": "trigger"} ]} ]
})";

TEST(AnimatorState, TriggerFiresOneTransitionAndIsUsedUp) {
    AnimatorState anim(controllerFrom(kTriggers));
    ASSERT_TRUE(anim.setTrigger("Go"));
    ASSERT_TRUE(anim.setTrigger("Go"));  // setting twice is still one trigger
    // A pending trigger reads as true through getBool, which lets the tests see whether a
    // transition has used it.
    EXPECT_EQ(anim.getBool("Go"), true);
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "B");
    // If the two setTrigger calls were counted, one would be left over here and "Go" would still
    // read true.
    EXPECT_EQ(anim.getBool("Go"), false);
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "B");
}

// A trigger is cleared by the transition that uses it, not by the passing of an update. "Back"
// therefore stays pending through two updates and fires once B, whose transition tests it, is the
// current state.
TEST(AnimatorState, TriggerWaitsUntilATransitionCanUseIt) {
    AnimatorState anim(controllerFrom(kTriggers));
    anim.setTrigger("Back");  // no transition from A tests it
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "A");
    EXPECT_EQ(anim.getBool("Back"), true);
    anim.setTrigger("Go");
    anim.update(0.1f);  // one transition per update
    // "Back" was already pending when B was entered, so B could be left at once. Stopping in B
    // shows that an update takes one transition and does not chain through to A.
    EXPECT_EQ(anim.currentStateName(), "B");
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "A");
    EXPECT_EQ(anim.getBool("Back"), false);
}

TEST(AnimatorState, ResetTriggerCancelsIt) {
    AnimatorState anim(controllerFrom(kTriggers));
    anim.setTrigger("Go");
    ASSERT_TRUE(anim.resetTrigger("Go"));
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "A");
}

// Each row builds a controller with a single parameter "p" and a single transition from A to B,
// sets "p", and runs one update. The rows come in pairs, one value that meets the condition and
// one that does not, and for "greater" and "less" the failing value is the threshold itself, as
// both are strict.
TEST(AnimatorState, ConditionsOnEachParameterType) {
    struct Case { const char* type; const char* condition; std::function<void(AnimatorState&)> set; bool fires; };
    // The condition text is the part of the JSON that differs between rows; it is pasted in after
    // the parameter name below, so it must be a list of JSON members without braces.
    const Case cases[] = {
        {"float", R"("mode": "greater", "value": 2.5)", [](AnimatorState& a) { a.setFloat("p", 3.0f); }, true},
        {"float", R"("mode": "greater", "value": 2.5)", [](AnimatorState& a) { a.setFloat("p", 2.5f); }, false},
        {"float", R"("mode": "less", "value": 2.5)", [](AnimatorState& a) { a.setFloat("p", 2.0f); }, true},
        {"float", R"("mode": "less", "value": 2.5)", [](AnimatorState& a) { a.setFloat("p", 2.5f); }, false},
        {"int", R"("mode": "equals", "value": 3)", [](AnimatorState& a) { a.setInt("p", 3); }, true},
        {"int", R"("mode": "equals", "value": 3)", [](AnimatorState& a) { a.setInt("p", 4); }, false},
        {"int", R"("mode": "notEquals", "value": 3)", [](AnimatorState& a) { a.setInt("p", 4); }, true},
        {"int", R"("mode": "notEquals", "value": 3)", [](AnimatorState& a) { a.setInt("p", 3); }, false},
        {"int", R"("mode": "greater", "value": 3)", [](AnimatorState& a) { a.setInt("p", 4); }, true},
        {"int", R"("mode": "greater", "value": 3)", [](AnimatorState& a) { a.setInt("p", 3); }, false},
        {"int", R"("mode": "less", "value": 3)", [](AnimatorState& a) { a.setInt("p", 2); }, true},
        {"int", R"("mode": "less", "value": 3)", [](AnimatorState& a) { a.setInt("p", 3); }, false},
        {"bool", R"("mode": "true")", [](AnimatorState& a) { a.setBool("p", true); }, true},
        {"bool", R"("mode": "true")", [](AnimatorState& a) { a.setBool("p", false); }, false},
        {"bool", R"("mode": "false")", [](AnimatorState& a) { a.setBool("p", false); }, true},
        {"bool", R"("mode": "false")", [](AnimatorState& a) { a.setBool("p", true); }, false},
        {"trigger", R"("mode": "trigger")", [](AnimatorState& a) { a.setTrigger("p"); }, true},
        {"trigger", R"("mode": "trigger")", [](AnimatorState&) {}, false},
    };
    for (const Case& c : cases) {
        // Defaults chosen so that nothing fires before the value is set (bool "false" aside,
        // whose default false would fire: it starts true).
        const std::string text = std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type + "\"" +
                                 (std::string(c.type) == "bool" ? R"(, "default": true)" : "") +
                                 (std::string(c.type) == "float" ? R"(, "default": 2.5)" : "") +
                                 (std::string(c.type) == "int" ? R"(, "default": 3)" : "") +
                                 R"(}], "states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}],
                                    "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "p", )" +
                                 c.condition + "}]}]}";
        AnimatorState anim(controllerFrom(text));
        // The value has to be in place before the update, because the transition is tested there
        // and nowhere else in this loop.
        c.set(anim);
        anim.update(0.01f);
        // The type and condition are added to the message because rows share this line, and a
        // failure would otherwise not tell which one broke.
        EXPECT_EQ(anim.currentStateName(), c.fires ? "B" : "A") << c.type << " " << c.condition;
    }
}

// Two conditions on the same parameter make a window, 0.5 < CarStatus < 1.5, beside the bool. The
// unset value fails the lower bound, 2.0 fails the upper one, and 1.0 passes both.
TEST(AnimatorState, AllConditionsMustHold) {
    AnimatorState anim(controllerFrom(R"({
      "parameters": [ {"name": "DriveCar", "type": "bool"}, {"name": "CarStatus", "type": "float"} ],
      "states": [ {"name": "Idle", "length": 1}, {"name": "Open Door", "length": 1} ],
      "transitions": [ {"from": "Idle", "to": "Open Door", "conditions": [
          {"parameter": "DriveCar", "mode": "true"},
          {"parameter": "CarStatus", "mode": "greater", "value": 0.5},
          {"parameter": "CarStatus", "mode": "less", "value": 1.5} ]} ]
    })"));
    anim.setBool("DriveCar", true);
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "Idle");
    anim.setFloat("CarStatus", 2.0f);
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "Idle");
    anim.setFloat("CarStatus", 1.0f);
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "Open Door");
    // The 0.1 s of the switching update is not carried into the new state; otherwise this would
    // read 0.1.
    EXPECT_EQ(anim.normalizedTime(), 0.0);  // the new state starts at its beginning
}

// Exit time is measured in plays of the source state, and reaching it exactly is enough: 0.75 of a
// 1 s clip at 16 steps a second is update 12. Without conditions the exit time alone fires the
// transition. Where "Ready" is tested too, it is true from the start, so the exit time is what
// delays the switch.
TEST(AnimatorState, ExitTimeWaitsForTheSourceStateToPlayThatFar) {
    struct Case { const char* transition; int frame; };
    const Case cases[] = {
        {R"("exitTime": 1)", 16},  // 1 s clip at 1/16 s steps: the 16th update
        {R"("exitTime": 0.75)", 12},
        {R"("exitTime": 0.75, "conditions": [{"parameter": "Ready", "mode": "true"}])", 12},
        {R"("exitTime": 2.5)", 40},  // two and a half plays of a looping clip
    };
    for (const Case& c : cases) {
        AnimatorState anim(controllerFrom(std::string(R"({
          "parameters": [ {"name": "Ready", "type": "bool", "default": true} ],
          "states": [ {"name": "A", "length": 1, "loop": true}, {"name": "B", "length": 1} ],
          "transitions": [ {"from": "A", "to": "B", )") + c.transition + "}]}"));
        int frame = 0;
        // The bound ends the loop if the transition never fires; frame is then 1000 and the
        // comparison below fails.
        while (anim.currentStateName() == "A" && frame < 1000) {
            anim.update(1.0f / 16.0f);
            ++frame;
        }
        EXPECT_EQ(frame, c.frame) << c.transition;
    }
}

TEST(AnimatorState, ExitTimeOnceReachedStaysReached) {
    AnimatorState anim(controllerFrom(R"({
      "parameters": [ {"name": "Ready", "type": "bool"} ],
      "states": [ {"name": "A", "length": 1, "loop": true}, {"name": "B", "length": 1} ],
      "transitions": [ {"from": "A", "to": "B", "exitTime": 0.5, "conditions": [{"parameter": "Ready", "mode": "true"}]} ]
    })"));
    // One long step passes the exit time of 0.5 while "Ready" is still false, so the transition
    // has to wait for its condition.
    anim.update(1.75f);
    EXPECT_EQ(anim.currentStateName(), "A");
    anim.setBool("Ready", true);
    // A step of zero moves no time but still tests the transitions. The exit time was passed
    // earlier, at 1.75 plays, and still counts as reached.
    anim.update(0.0f);
    EXPECT_EQ(anim.currentStateName(), "B");
}

// "Idle", "Walk" and "Hurt" each name a state and a parameter, and the two do not clash. The Idle
// to Walk transition is listed first on purpose, so winning by position in the list would lead to
// Walk.
TEST(AnimatorState, AnyStateTransitionsComeFirstAndDoNotRestartTheirTarget) {
    const char* text = R"({
      "parameters": [ {"name": "Idle", "type": "trigger"}, {"name": "Hurt", "type": "bool"},
                      {"name": "Walk", "type": "bool"} ],
      "states": [ {"name": "Idle", "length": 1}, {"name": "Walk", "length": 1}, {"name": "Hurt", "length": 1} ],
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "true"}]},
        {"from": "any state", "to": "Hurt", "conditions": [{"parameter": "Hurt", "mode": "true"}]},
        {"from": "any state", "to": "Idle", "canTransitionToSelf": true, "conditions": [{"parameter": "Idle"}]} ]
    })";
    AnimatorState anim(controllerFrom(text));
    anim.setBool("Walk", true);
    anim.setBool("Hurt", true);
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "Hurt");  // any state beat the Idle -> Walk transition
    // The transition to Hurt has no "canTransitionToSelf", so it is passed over while Hurt is
    // current. A restart in either update would leave the time below 0.5.
    anim.update(0.25f);
    anim.update(0.25f);
    EXPECT_DOUBLE_EQ(anim.normalizedTime(), 0.5);  // "Hurt" held true does not restart Hurt

    // With "Hurt" still true, its transition could compete with the one to Idle; clearing it
    // leaves the trigger as the only way out. "Walk" stays true, so the update after that moves on
    // from Idle to Walk.
    anim.setBool("Hurt", false);
    anim.setTrigger("Idle");
    anim.update(0.1f);
    EXPECT_EQ(anim.currentStateName(), "Idle");
    anim.update(0.25f);
    EXPECT_EQ(anim.currentStateName(), "Walk");
    // "Walk" must be false here, or Idle would be left before the trigger could restart it.
    anim.setBool("Walk", false);
    anim.play("Idle");
    anim.update(0.5f);
    anim.setTrigger("Idle");  // may restart Idle from Idle
    anim.update(0.25f);
    EXPECT_EQ(anim.currentStateName(), "Idle");
    // Without the restart, the 0.5 s and 0.25 s updates would add up to 0.75.
    EXPECT_EQ(anim.normalizedTime(), 0.0);
}

// A call with an unknown name or the wrong type returns false, changes nothing and leaves one
// message. Repeats of the same message are dropped, both from misses() and from the handler.
TEST(AnimatorState, MissingNamesAreReportedOnceAndNeverThrow) {
    AnimatorState anim(controllerFrom(R"({
      "parameters": [ {"name": "Fire", "type": "bool"}, {"name": "Idle", "type": "trigger"} ],
      "states": [ {"name": "Idle", "length": 1}, {"name": "Drive Car", "length": 1} ]
    })"));
    std::vector<std::string> heard;
    anim.setMissHandler([&](const std::string& m) { heard.push_back(m); });
    // Moves to a state that is not the default and gives it some time, so that a failed play()
    // that reset either one would be noticed at the end.
    anim.play("Drive Car");
    anim.update(0.5f);

    EXPECT_FALSE(anim.setBool("FireIdle", true));
    EXPECT_FALSE(anim.setBool("FireIdle", false));
    EXPECT_FALSE(anim.setFloat("Fire", 1.0f));  // exists, but is a bool
    EXPECT_FALSE(anim.setTrigger("Fire"));
    EXPECT_FALSE(anim.setInt("Idle", 1));
    EXPECT_FALSE(anim.resetTrigger("Nope"));
    EXPECT_FALSE(anim.play("Drive Bike"));
    EXPECT_FALSE(anim.play("Drive Bike"));

    // Messages are listed in the order they first came up. "Fire" appears twice because the type
    // asked for is part of the text, so the float and trigger calls give different messages.
    const std::vector<std::string> expected = {
        "no bool parameter \"FireIdle\"",
        "parameter \"Fire\" is a bool, not a float",
        "parameter \"Fire\" is a bool, not a trigger",
        "parameter \"Idle\" is a trigger, not a int",
        "no trigger parameter \"Nope\"",
        "no state \"Drive Bike\"",
    };
    EXPECT_EQ(anim.misses(), expected);
    EXPECT_EQ(heard, expected);
    // A failed play leaves the current state running where it was.
    EXPECT_EQ(anim.currentStateName(), "Drive Car");
    EXPECT_DOUBLE_EQ(anim.normalizedTime(), 0.5);
    EXPECT_EQ(anim.getBool("Fire"), false);
    // The getters are typed too: reading a bool as a float gives no value rather than 0 or 1,
    // which keeps a wrong type apart from a real 0.
    EXPECT_EQ(anim.getFloat("Fire"), std::nullopt);
    EXPECT_EQ(anim.getInt("Nope"), std::nullopt);
}

// No update() is run, so these values come from construction alone. "Seated" is second in the
// list, which proves that "defaultState" overrides the first-state rule.
TEST(AnimatorState, StartsInTheDefaultStateWithDefaultValues) {
    AnimatorState anim(controllerFrom(R"({
      "parameters": [ {"name": "CarStatus", "type": "float", "default": 1.5}, {"name": "Gear", "type": "int", "default": -2},
                      {"name": "DriveCar", "type": "bool", "default": true} ],
      "states": [ {"name": "Idle", "length": 1}, {"name": "Seated", "length": 1} ],
      "defaultState": "Seated"
    })"));
    EXPECT_EQ(anim.currentStateName(), "Seated");
    EXPECT_EQ(anim.getFloat("CarStatus"), 1.5f);
    EXPECT_EQ(anim.getInt("Gear"), -2);
    EXPECT_EQ(anim.getBool("DriveCar"), true);
}

// Keys are [time, value] pairs, with time as a fraction of one play and not in seconds: "sit" ends
// at key 1 though its state lasts 2 s. "hips.y" has one key and so stays constant.
const char* kPoses = R"({
  "states": [ {"name": "Walk", "length": 1, "loop": true, "clip": "walk"},
              {"name": "Sit", "length": 2, "clip": "sit"},
              {"name": "T", "length": 1} ],
  "clips": { "walk": { "knee.x": [[0, 0], [0.5, 40], [1, 0]], "hips.y": [[0, 0.1]] },
             "sit":  { "knee.x": [[0, 0], [1, 90]] } }
})";

// Values between two keys are interpolated linearly. Walk at 0.25 is halfway from 0 to 40, so 20;
// Sit after 1 s of 2 s is halfway to 90, so 45. After 3 s, Sit is at normalized time 1.5 and the
// pose is held at the end key.
TEST(AnimatorState, PoseFollowsNormalizedTime) {
    struct Case { const char* state; float elapsed; float knee; };
    const Case cases[] = {
        {"Walk", 0.25f, 20.0f}, {"Walk", 0.5f, 40.0f},
        {"Walk", 1.25f, 20.0f},  // looping: wraps into the second play
        {"Walk", 1.0f, 0.0f},
        {"Sit", 1.0f, 45.0f},   {"Sit", 2.0f, 90.0f},
        {"Sit", 3.0f, 90.0f},   // not looping: holds the last pose
    };
    for (const Case& c : cases) {
        AnimatorState anim(controllerFrom(kPoses));
        anim.play(c.state);
        anim.update(c.elapsed);
        // sample() returns an optional, so this check has to stop the test before the next line
        // dereferences it.
        ASSERT_TRUE(anim.sample("knee.x")) << c.state;
        EXPECT_FLOAT_EQ(*anim.sample("knee.x"), c.knee) << c.state << " after " << c.elapsed;
    }
}

TEST(AnimatorState, PoseListsEveryChannelOfTheCurrentClip) {
    AnimatorState anim(controllerFrom(kPoses));
    anim.update(0.25f);
    const auto pose = anim.pose();
    ASSERT_EQ(pose.size(), 2u);
    // Channels are matched by name because their order is not part of what is tested. The size
    // check above catches a missing or extra one.
    for (const auto& value : pose) {
        if (value.channel == "knee.x") EXPECT_FLOAT_EQ(value.value, 20.0f);
        else if (value.channel == "hips.y") EXPECT_FLOAT_EQ(value.value, 0.1f);
        else ADD_FAILURE() << "unexpected channel " << value.channel;
    }
    // An unknown channel gives no value, the same answer as a state without a clip.
    EXPECT_EQ(anim.sample("elbow.x"), std::nullopt);
    anim.play("T");  // a state with no clip has no pose
    EXPECT_TRUE(anim.pose().empty());
    EXPECT_EQ(anim.sample("knee.x"), std::nullopt);
}

}  // namespace
