// The Animator component in a real world: stepped once per frame by game time, driven by name.
#include <string>

#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {
namespace {

// Steps of 1/64 s are exact in binary: normalized times land exactly on the thresholds.
constexpr float kStep = 1.0f / 64.0f;

// The boarding sequence in small: a door clip of 2 s, a seat clip that loops, a jump on a
// trigger, phases numbered by a float.
constexpr const char* kFigure = R"({
  "parameters": [{"name": "CarStatus", "type": "float"}, {"name": "DriveCar", "type": "bool"},
                 {"name": "Jump", "type": "trigger"}],
  "states": [{"name": "Idle", "length": 1, "loop": true, "clip": "breathe"},
             {"name": "Drive Car", "length": 2},
             {"name": "Sit", "length": 0.5, "loop": true},
             {"name": "Jump", "length": 0.5}],
  "transitions": [
    {"from": "Idle", "to": "Drive Car", "conditions": [{"parameter": "DriveCar", "mode": "true"}]},
    {"from": "Drive Car", "to": "Sit", "conditions": [{"parameter": "CarStatus", "mode": "greater", "value": 3.5}]},
    {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Jump"}]},
    {"from": "Jump", "to": "Idle", "exitTime": 1}],
  "clips": {"breathe": {"spine.x": [[0, 0], [0.5, 4], [1, 0]]}}
})";

// Reads the animator's progress in its update, as the boarding sequence does, and restarts
// the state when asked.
class ProgressReader : public Component {
public:
    // Normalized times read since the last restart, one per update: index i holds what update i +
    // 1 saw.
    std::vector<float> seen;
    // Set from outside to ask for one restart; the next update carries it out and clears the flag.
    bool restartNow = false;
    void update() override {
        // Needs an Animator on the same object, as the pointer is used without a check.
        Animator* a = getComponent<Animator>();
        if (restartNow) {
            a->restartState();
            restartNow = false;
            // Drops the times read before the restart and returns without recording, so that
            // seen[0] is the reading one frame later, after one full step.
            seen.clear();
            return;
        }
        seen.push_back(a->normalizedTime());
    }
};
REFLECT(ProgressReader)

class AnimatorTest : public CoreFixture {
protected:
    // The order matters: the scene names both the "Animator" type and the "Figure" controller, so
    // the type must be registered and the file written before load(). Player and Walker refer to
    // the file by name, while Door carries its controller inline.
    void SetUp() override {
        CoreFixture::SetUp();
        registerAnimTypes();
        std::filesystem::create_directories(root / "animators");
        writeFile("animators/Figure.json", kFigure);
        load(R"([
          {"name": "Player", "components": [{"type": "Animator", "controller": "Figure"}]},
          {"name": "Walker", "components": [{"type": "Animator", "controller": "Figure"}]},
          {"name": "Door", "components": [{"type": "Animator", "controller": {
             "states": [{"name": "Closed", "length": 1}, {"name": "Open", "length": 0.25}]}}]}
        ])");
    }
    // Writes the objects as scene "Second" and tries to load it, replacing the text of any earlier
    // call. Used for scenes that are expected to fail, with the reason left in error.
    bool loads(const std::string& objects, std::string& error) {
        writeScene("Second", objects);
        return world->scenes().loadNow("Second", &error);
    }
    // At time scale 1, 64 frames make one second of game time.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->frame(kStep);
    }
    // The path must name an object that has an Animator; neither lookup is checked.
    Animator& animator(const std::string& path) { return *world->find(path)->getComponent<Animator>(); }
    // Counts lines that contain the text, not how often it occurs, so a message counts once per
    // line logged.
    int countLines(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(AnimatorTest, NormalizedTimeCrossesThresholdsAtTheRightGameTime) {
    // The car phases: "> x" is strict, ">= 1" completes; the 2 s clip gives t / 2.
    struct Case {
        float threshold;
        bool strict;
        int frame;  // first update (counted from the restart) that sees it
    };
    // Frame = threshold * 2 s * 64, rounded up, plus one for a strict test on an exact hit. So 0.1
    // is 12.8 and gives 13, while 0.5 is exactly 64 and gives 65 when strict.
    const Case cases[] = {{0.1f, true, 13}, {0.3f, true, 39}, {0.5f, true, 65}, {0.5f, false, 64},
                          {0.6f, true, 77}, {1.0f, false, 128}, {1.5f, false, 192}};
    Animator& a = animator("Player");
    auto& reader = *a.gameObject().addComponent<ProgressReader>();
    a.play("Drive Car");
    // Lets some time pass first, so the restart has something to undo.
    step(5);
    reader.restartNow = true;  // "restart the state" inside an update
    // One frame carries out the restart and records nothing; the other 200 each add a reading.
    step(1 + 200);
    ASSERT_EQ(reader.seen.size(), 200u);
    for (const Case& c : cases) {
        int first = -1;
        // Stops at the first reading that passes; the index is turned into a count from 1 to match
        // the table.
        for (size_t i = 0; i < reader.seen.size() && first < 0; ++i) {
            const float t = reader.seen[i];
            if (c.strict ? t > c.threshold : t >= c.threshold) first = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(first, c.frame) << (c.strict ? "> " : ">= ") << c.threshold;
    }
    EXPECT_FLOAT_EQ(reader.seen[127], 1.0f) << "one complete play of the clip";
    // The last reading is 200 / 128 = 1.5625.
    EXPECT_GT(reader.seen.back(), 1.5f) << "a held clip keeps counting past 1";
    EXPECT_EQ(a.currentState(), "Drive Car");
}

// Each way of stopping the animator is undone before the next is tried, so every hold is caused by
// the one thing under test. 50 frames would otherwise add about 0.39 to the time.
TEST_F(AnimatorTest, PausedDisabledAndHiddenAnimatorsHoldTheirTime) {
    Animator& a = animator("Player");
    a.play("Drive Car");
    step(32);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    Time::setTimeScale(0.0f);
    step(50);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f) << "time scale 0";
    Time::setTimeScale(1.0f);
    a.setEnabled(false);
    step(50);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f) << "disabled";
    a.setEnabled(true);
    a.gameObject().setActive(false);
    step(50);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f) << "hidden";
    a.gameObject().setActive(true);
    // Time goes on from 0.25 where it stopped, with no catching up: 32 frames are 0.5 s, a quarter
    // of the 2 s state.
    step(32);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    Time::setTimeScale(0.5f);
    // 64 frames at half speed are 0.5 s of game time and add 0.25. Counting frame time would add
    // 0.5 and give 1.0.
    step(64);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.75f) << "game time, not frame time";
}

TEST_F(AnimatorTest, RestartPutsTheCurrentStateBackToZero) {
    Animator& a = animator("Player");
    a.play("Drive Car");
    step(100);
    a.restartState();
    EXPECT_EQ(a.normalizedTime(), 0.0f);
    EXPECT_EQ(a.currentState(), "Drive Car");
    // 16 frames are 0.25 s, an eighth of the 2 s state. Any time left from the 100 frames before
    // would show here.
    step(16);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.125f);
}

TEST_F(AnimatorTest, TransitionsFollowTheParameters) {
    Animator& a = animator("Player");
    EXPECT_EQ(a.currentState(), "Idle");
    // Idle has no transition that tests "CarStatus", so this value alone moves nothing.
    a.setFloat("CarStatus", 2.0f);
    step(3);
    EXPECT_EQ(a.currentState(), "Idle");
    a.setBool("DriveCar", true);
    step();
    EXPECT_EQ(a.currentState(), "Drive Car");
    EXPECT_EQ(a.normalizedTime(), 0.0f) << "the frame of the switch starts the new state";
    step(10);
    EXPECT_EQ(a.currentState(), "Drive Car");
    // 4.0 is above the 3.5 that "Drive Car" waits for; the 2.0 set earlier was not, which kept the
    // state in place for ten frames.
    a.setFloat("CarStatus", 4.0f);
    step();
    EXPECT_EQ(a.currentState(), "Sit");
    // Floats and bools keep their values after a transition has tested them; being used up is
    // special to triggers.
    EXPECT_EQ(a.getFloat("CarStatus"), 4.0f);
    EXPECT_EQ(a.getBool("DriveCar"), true);
}

TEST_F(AnimatorTest, ATriggerIsUsedOnce) {
    Animator& a = animator("Player");
    a.setTrigger("Jump");
    EXPECT_EQ(a.getBool("Jump"), true);
    step();
    EXPECT_EQ(a.currentState(), "Jump");
    EXPECT_EQ(a.getBool("Jump"), false) << "the transition used it up";
    // The switching frame left Jump at time 0, so 32 frames of 1/64 s play its 0.5 s exactly once
    // and reach exit time 1 on the last of them.
    step(32);  // the jump clip plays once, then back to Idle on its exit time
    EXPECT_EQ(a.currentState(), "Idle");
    step(10);
    EXPECT_EQ(a.currentState(), "Idle") << "no second jump";

    a.setTrigger("Jump");
    // Cancelled before any frame has run, so no transition gets to see the trigger.
    a.resetTrigger("Jump");
    step();
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, MissingParametersAndStatesAreLoggedOnceAndChangeNothing) {
    Animator& a = animator("Walker");
    a.play("Drive Car");
    step(8);
    // Three rounds of the same four mistakes must leave four log lines, not twelve.
    for (int i = 0; i < 3; ++i) {
        a.setBool("FireIdle", true);
        a.setTrigger("Idle");  // a state of that name, but no such trigger
        a.setBool("CarStatus", true);  // a float, not a bool
        a.play("Drive Bike");
    }
    EXPECT_EQ(countLines("Animator on Walker: no bool parameter \"FireIdle\"; ignored"), 1);
    EXPECT_EQ(countLines("Animator on Walker: no trigger parameter \"Idle\""), 1);
    EXPECT_EQ(countLines("parameter \"CarStatus\" is a float, not a bool"), 1);
    EXPECT_EQ(countLines("Animator on Walker: no state \"Drive Bike\""), 1);
    EXPECT_EQ(a.currentState(), "Drive Car");
    // 8 frames of 1/64 s over a 2 s state give 0.0625. A failed play() that restarted the state
    // would show as 0.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 8 * kStep / 2);
    // Calling setBool on a float does not convert: the value stays at its default 0.
    EXPECT_EQ(a.getFloat("CarStatus"), 0.0f);
}

TEST_F(AnimatorTest, AnimatorsNamingOneFileShareItsController) {
    // Compares the controller pointers, so equal content loaded twice would not pass.
    EXPECT_EQ(animator("Player").controller().controller, animator("Walker").controller().controller);
    EXPECT_EQ(animator("Player").controller().name, "Figure");
    const FieldInfo* field = typeInfoOf<Animator>().field("controller");
    // A controller from a file prints as its name; an inline one has no name and prints its number
    // of states.
    EXPECT_EQ(field->print(&animator("Player")), "Figure");
    EXPECT_EQ(field->print(&animator("Door")), "inline (2 states)");
    // Each animator runs on its own.
    animator("Player").play("Sit");
    EXPECT_EQ(animator("Walker").currentState(), "Idle");
}

// A bad controller makes the whole load fail, with a reason, instead of leaving an animator that
// does nothing. The cases cover a missing file, a name with characters that are not allowed, bad
// content in a file and inline, and a value that is neither name nor object.
TEST_F(AnimatorTest, BadControllersAreRefusedWhenTheSceneLoads) {
    writeFile("animators/Broken.json", R"({"states": [{"name": "A", "length": 0}]})");
    struct Case {
        const char* controller;
        const char* expected;
    };
    const Case cases[] = {
        {R"("Nobody")", "no animator controller \"Nobody\""},
        {R"("../scenes/First")", "must be letters, digits"},
        {R"("Broken")", "\"length\" must be a number greater than 0"},
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "A", "length": 1}], "defaultState": "B"})", "names no state"},
        {"42", "expected an animator controller"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(loads(std::string(R"([{"name": "Figure", "components": [{"type": "Animator", "controller": )") +
                               c.controller + "}]}]",
                           error))
            << c.controller;
        // Looks for a part of the message, so the wording around it may change without breaking
        // the test.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.controller << ": " << error;
        EXPECT_NE(error.find("Figure"), std::string::npos) << "the error names the object: " << error;
    }
}

// Leaving the controller out is allowed, unlike naming a bad one: the scene loads, setters and
// play() do nothing, and the state name stays empty. Two calls and five frames still leave a
// single log line.
TEST_F(AnimatorTest, WithoutAControllerEverythingIsIgnoredAndSaidOnce) {
    load(R"([{"name": "Statue", "components": [{"type": "Animator"}]}])");
    Animator& a = animator("Statue");
    a.setBool("DriveCar", true);
    a.play("Idle");
    step(5);
    EXPECT_EQ(a.normalizedTime(), 0.0f);
    EXPECT_EQ(a.currentState(), "");
    EXPECT_EQ(countLines("Animator on Statue has no controller"), 1);
}

TEST_F(AnimatorTest, ThePoseFollowsTheCurrentClip) {
    Animator& a = animator("Player");
    // The keys go from 0 at 0 to 4 at 0.5, so 0.25 of a play is halfway between them and gives 2.
    step(16);  // a quarter of the looping 1 s "breathe" clip
    ASSERT_TRUE(a.sample("spine.x"));
    EXPECT_FLOAT_EQ(*a.sample("spine.x"), 2.0f);
    const auto pose = a.pose();
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_EQ(pose[0].channel, "spine.x");
    step(64);  // looped once more: the same pose
    EXPECT_FLOAT_EQ(*a.sample("spine.x"), 2.0f);
    // play() switches at once, so the old clip's channel is gone without another frame.
    a.play("Drive Car");
    EXPECT_FALSE(a.sample("spine.x")) << "no clip on that state";
}

// State and time are given as scene data and are also carried over by instantiate. "Sit" is not
// the default state, so a start from scratch would be noticed.
TEST_F(AnimatorTest, SceneDataCanStartAStateAndACopyCarriesOn) {
    load(R"([{"name": "Gate", "components": [{"type": "Animator", "controller": "Figure",
                                              "currentState": "Sit", "normalizedTime": 0.5}]}])");
    Animator& a = animator("Gate");
    EXPECT_EQ(a.currentState(), "Sit");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    // 16 frames are 0.25 s, half of the 0.5 s state, so the time goes from 0.5 to 1.0 before the
    // copy is made. The same number of frames later takes both to 1.5.
    step(16);
    GameObject* copy = world->instantiate(a.gameObject(), Vec3(0.0f), Quat(1, 0, 0, 0));
    Animator& b = *copy->getComponent<Animator>();
    EXPECT_EQ(b.currentState(), "Sit");
    EXPECT_FLOAT_EQ(b.normalizedTime(), 1.0f);
    step(16);
    EXPECT_FLOAT_EQ(b.normalizedTime(), 1.5f) << "the copy is stepped too";
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.5f);
}

TEST_F(AnimatorTest, ExtraStepsFromAPackageAddToTheFrames) {
    Animator& a = animator("Player");
    a.play("Drive Car");
    // advance() moves the time directly, without a frame: 0.5 s of a 2 s state is 0.25. The 32
    // frames that follow add another 0.25.
    a.advance(0.5f);
    step(32);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
}

}  // namespace
}  // namespace engine::test
