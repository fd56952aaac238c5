/*
 * Checks when routines and delayed calls resume, and what stops them. The fixture loads two
 * objects with a Recorder each; a test starts work on them, advances the world with frames(), and
 * reads the order and frame numbers out of the shared event list. The expected numbers rest on 60
 * frames to the second and on the fixture having already run frame 1.
 */
#include "CoreFixture.h"
#include "Recorder.h"

namespace engine::test {
namespace {

class Routines : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerTestTypes();
        writeScene("First", R"([
          {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
          {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}])");
        ASSERT_TRUE(world->scenes().loadNow("First"));
        frames(1);  // starts done; frame 1
        // Drops the awake, enable and start events, so that tests count from an empty list.
        events().clear();
        a = world->find("A")->getComponent<Recorder>();
        b = world->find("B")->getComponent<Recorder>();
    }
    Recorder* a = nullptr;
    Recorder* b = nullptr;
};

TEST_F(Routines, RunSynchronouslyToTheFirstWait) {
    a->startRoutine("Wait", a->Wait(1.0f));
    EXPECT_EQ(events(), (std::vector<std::string>{"a:wait-begin"}));
    frames(59);
    EXPECT_EQ(events().size(), 1u);
    // Started at frame 1, a wait of 1 s takes 60 frames: still waiting after 59, done in frame 61.
    frames(1);
    EXPECT_EQ(events().back(), "a:wait-end@61");
}

TEST_F(Routines, ZeroWaitsAndZeroDelaysResumeOnTheNextFrame) {
    struct Case {
        float seconds;
        long long expectFrame;
    };
    const Case cases[] = {{0.0f, 2}, {0.01f, 2}, {0.04f, 4}};
    for (const auto& c : cases) {
        events().clear();
        const long long startFrame = Time::frameCount();
        a->startRoutine("Wait", a->Wait(c.seconds));
        frames(4);
        ASSERT_EQ(events().size(), 2u) << c.seconds;
        // expectFrame is written as if the start were at frame 1, hence the -1. 0.04 s is 2.4
        // frames, so it ends on the third frame after the start: 1 + 4 - 1 = 4.
        EXPECT_EQ(events()[1], "a:wait-end@" + std::to_string(startFrame + c.expectFrame - 1)) << c.seconds;
    }
    events().clear();
    a->invoke("Ping", 0.0f);
    EXPECT_TRUE(events().empty());
    const long long frame = Time::frameCount();
    frames(1);
    EXPECT_EQ(events(), (std::vector<std::string>{"a:ping@" + std::to_string(frame + 1)}));
}

TEST_F(Routines, TimeScaleZeroHoldsSecondsButNotFrames) {
    a->startRoutine("Wait", a->Wait(0.5f));
    b->startRoutine("Frames", b->Frames(3));
    a->invoke("Ping", 0.5f);
    Time::setTimeScale(0.0f);
    frames(120);
    EXPECT_EQ(events(), (std::vector<std::string>{"a:wait-begin", "b:frames-end@4"}));
    Time::setTimeScale(1.0f);
    // 30 frames make up the 0.5 s that both waited for; the delayed call is expected ahead of the
    // routine.
    frames(30);
    EXPECT_EQ(events().size(), 4u);
    EXPECT_EQ(events()[2].substr(0, 7), "a:ping@");
    EXPECT_EQ(events()[3].substr(0, 11), "a:wait-end@");
}

TEST_F(Routines, StopByNameStopsEveryRoutineOfThatNameOnThatHostOnly) {
    a->startRoutine("Wait", a->Wait(0.1f));
    a->startRoutine("Wait", a->Wait(0.2f));
    a->startRoutine("Other", a->Wait(0.1f));
    // Hosted elsewhere: the method is a's, the host is b.
    b->startRoutine("Wait", a->Wait(0.1f));
    a->stopRoutine("Wait");
    a->stopRoutine("NeverStarted");
    events().clear();
    frames(20);
    // Left over are a's "Other" and the "Wait" hosted by b; both of a's own "Wait" routines are
    // gone.
    EXPECT_EQ(events().size(), 2u);
    // Stopping a routine object that never started only destroys it.
    Routine fresh = a->Wait(1.0f);
    fresh.reset();
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(Routines, HidingOrDestroyingTheHostStopsItsRoutines) {
    a->startRoutine("Wait", a->Wait(0.1f));
    b->startRoutine("Wait", b->Wait(0.1f));
    world->find("A")->setActive(false);
    // The callbacks run inside this call: a later b:destroy would break the empty list expected
    // below.
    world->destroy(*world->find("B"));
    events().clear();
    frames(20);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(world->scheduler().runningCount(), 0u);
}

TEST_F(Routines, DelayedCallsAllFireCancelIsPerComponentAndUnknownNamesWarnOnce) {
    a->invoke("Ping", 0.1f);
    a->invoke("Ping", 0.1f);
    b->invoke("Ping", 0.1f);
    // Drops b's call alone; both of a's identical calls must still fire, as they are not merged.
    b->cancelInvoke();
    // Warned once per process: a name of its own each run, so repeated runs each see theirs.
    static int run = 0;
    const std::string missing = "Missing" + std::to_string(++run);
    a->invoke(missing, 0.0f);
    a->invoke(missing, 0.0f);
    frames(10);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].substr(0, 7), "a:ping@");
    size_t warnings = 0;
    for (const auto& l : log::captured())
        if (l.text.find("Recorder." + missing) != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(Routines, DelayedCallsSurviveHidingButNotDestruction) {
    a->invoke("Ping", 0.1f);
    b->invoke("Ping", 0.1f);
    // Unlike a routine, a delayed call keeps running while its object is hidden.
    world->find("A")->setActive(false);
    world->destroy(*world->find("B"));
    frames(10);
    ASSERT_EQ(events().size(), 4u);  // a:disable, b:disable, b:destroy, then a's ping
    EXPECT_EQ(events()[3].substr(0, 7), "a:ping@");
}

}  // namespace
}  // namespace engine::test
