/*
 * Checks a clock that turns elapsed time into eased progress, with an optional delay and three
 * ways of repeating. Tests feed it time steps through advance(), which returns the new progress,
 * and then ask whether it has started, finished or completed legs. Most durations and steps are
 * binary fractions, so results can be compared without tolerance even at the moment a leg ends.
 */
#include "platform/tween/TweenClock.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using engine::EaseType;
using engine::LoopType;
using engine::TweenClock;

namespace {

// Steps of 0.25 s are exact in binary, so expected progress can be compared exactly.
std::vector<float> run(TweenClock clock, int steps, float dt = 0.25f) {
    // The clock is a copy, so the caller's own clock does not move.
    std::vector<float> out;
    for (int i = 0; i < steps; ++i) out.push_back(clock.advance(dt));
    return out;
}

TEST(TweenClock, ProgressOverTimeForEachLoopType) {
    struct Case { LoopType loop; std::vector<float> expected; };
    // Ten steps cover 2.5 s of a 1 s clock. At exactly 1 s a loop has already wrapped to 0, while
    // ping-pong shows its turning point 1 and reaches 0 at 2 s.
    const Case cases[] = {
        {LoopType::none, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {LoopType::loop, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}},
        {LoopType::pingPong, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(TweenClock(1.0f, 0.0f, EaseType::linear, c.loop), 10), c.expected)
            << engine::loopTypeName(c.loop);
    }
}

TEST(TweenClock, OnlyNonLoopingClocksFinish) {
    struct Case { LoopType loop; bool finishedAfter4s; };
    const Case cases[] = {{LoopType::none, true}, {LoopType::loop, false}, {LoopType::pingPong, false}};
    for (const Case& c : cases) {
        TweenClock clock(1.0f, 0.0f, EaseType::linear, c.loop);
        // Just short of the end no clock is finished. The next step brings the total to 3.999 s,
        // past the end of a one-shot clock.
        clock.advance(0.999f);
        EXPECT_FALSE(clock.finished()) << engine::loopTypeName(c.loop);
        clock.advance(3.0f);
        EXPECT_EQ(clock.finished(), c.finishedAfter4s) << engine::loopTypeName(c.loop);
    }
}

TEST(TweenClock, BigStepsLandWhereSmallStepsDo) {
    for (LoopType loop : {LoopType::none, LoopType::loop, LoopType::pingPong}) {
        TweenClock small(0.75f, 0.5f, EaseType::easeInOutCubic, loop);
        // 23 steps make 2.875 s. Less the 0.5 s delay that is 2.375 s, or about 3.17 legs, so the
        // single big step has to cross the delay and several leg ends at once.
        for (int i = 0; i < 23; ++i) small.advance(0.125f);
        TweenClock big(0.75f, 0.5f, EaseType::easeInOutCubic, loop);
        EXPECT_FLOAT_EQ(big.advance(23 * 0.125f), small.progress()) << engine::loopTypeName(loop);
        EXPECT_EQ(big.legs(), small.legs());
    }
}

TEST(TweenClock, ReturnLegOfPingPongRetracesTheCurve) {
    TweenClock clock(1.0f, 0.0f, EaseType::easeInQuad, LoopType::pingPong);
    // The easing squares the linear progress: 0.25 becomes 0.0625, and 0.75 on the way back
    // becomes 0.5625.
    EXPECT_FLOAT_EQ(clock.advance(0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(clock.advance(1.0f), 0.5625f);  // 1.25 s: linear 0.75 on the way back
    EXPECT_EQ(clock.legs(), 1);
}

TEST(TweenClock, DelayHoldsTheStart) {
    TweenClock clock(1.0f, 0.5f);
    EXPECT_EQ(clock.advance(0.25f), 0.0f);
    EXPECT_FALSE(clock.started());
    EXPECT_EQ(clock.advance(0.25f), 0.0f);
    // The clock counts as started at the very moment the delay is used up, although progress is
    // still 0.
    EXPECT_TRUE(clock.started());
    EXPECT_EQ(clock.advance(0.5f), 0.5f);
    EXPECT_FALSE(clock.finished());
    EXPECT_EQ(clock.advance(0.5f), 1.0f);
    EXPECT_TRUE(clock.finished());
}

TEST(TweenClock, DelayAppliesOnceNotPerLoop) {
    TweenClock clock(1.0f, 0.5f, EaseType::linear, LoopType::loop);
    // The first leg ends at 1.5 s with a 0, and the next step already gives 0.25. A delay repeated
    // per loop would show further zeros.
    EXPECT_EQ(run(clock, 8, 0.25f), (std::vector<float>{0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}));
}

TEST(TweenClock, ZeroDurationJumpsToTheEndAfterTheDelay) {
    TweenClock now(0.0f, 0.0f, EaseType::easeInQuad);
    // With no duration even a step of 0 finishes the clock, so progress cannot come from dividing
    // by the duration.
    EXPECT_EQ(now.advance(0.0f), 1.0f);
    EXPECT_TRUE(now.finished());

    TweenClock later(0.0f, 0.5f);
    EXPECT_EQ(later.advance(0.25f), 0.0f);
    EXPECT_FALSE(later.finished());
    EXPECT_EQ(later.advance(0.25f), 1.0f);
    EXPECT_TRUE(later.finished());

    TweenClock looping(0.0f, 0.0f, EaseType::linear, LoopType::pingPong);
    // A repeating clock without duration has no legs to run through; it rests at 1 and still does
    // not count as finished.
    EXPECT_EQ(looping.advance(5.0f), 1.0f);
    EXPECT_FALSE(looping.finished());

    // Negative times act like zero, so this clock is at its end from the first step.
    TweenClock negative(-2.0f, -1.0f);
    EXPECT_EQ(negative.advance(0.0f), 1.0f);
}

TEST(TweenClock, NegativeAndNanStepsAreIgnored) {
    TweenClock clock(1.0f, 0.0f);
    clock.advance(0.5f);
    EXPECT_EQ(clock.advance(-0.25f), 0.5f);
    // A NaN added to the elapsed time would spoil every later result; the step is dropped and
    // progress stays at 0.5.
    EXPECT_EQ(clock.advance(NAN), 0.5f);
}

TEST(TweenClock, RestartGoesBackBeforeTheDelay) {
    TweenClock clock(1.0f, 0.5f);
    clock.advance(2.0f);
    ASSERT_TRUE(clock.finished());
    clock.restart();
    EXPECT_FALSE(clock.started());
    // After the restart 1 s is split into 0.5 s of delay and 0.5 s of progress. Had the delay been
    // skipped, this would be 1.
    EXPECT_EQ(clock.advance(1.0f), 0.5f);
}

TEST(LoopType, ParsesIgnoringCase) {
    struct Case { const char* text; std::optional<LoopType> expected; };
    const Case cases[] = {
        {"none", LoopType::none},    {"None", LoopType::none},         {"loop", LoopType::loop},
        {"LOOP", LoopType::loop},    {"pingPong", LoopType::pingPong}, {"pingpong", LoopType::pingPong},
        {"ping-pong", std::nullopt}, {"", std::nullopt},               {"loops", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::parseLoopType(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
