// A slow frame must not make the next one slower: the physics steps a frame runs are bounded and
// past that bound game time lags the clock instead of catching up.
#include <chrono>
#include <thread>

#include "CoreFixture.h"

namespace engine::test {
namespace {

// Counts the physics steps of the frame it is in (reset by every update, which follows them).
class StepCounter : public Component {
public:
    int steps = 0;
    int lastFrameSteps = 0;
    void fixedUpdate() override { ++steps; }
    void update() override {
        lastFrameSteps = steps;
        steps = 0;
    }
};
REFLECT(StepCounter, FIELD(steps))

// Sleeps in its update of one chosen frame: a frame as slow as a loaded phone's.
class SlowFrame : public Component {
public:
    int onFrame = -1;
    int sleepMs = 0;
    void update() override {
        if (Time::frameCount() == onFrame) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
};
REFLECT(SlowFrame, FIELD(onFrame), FIELD(sleepMs))

class FramePacing : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        TypeRegistry::instance().add<StepCounter>();
        TypeRegistry::instance().add<SlowFrame>();
        counter = world->createObject("Counter").addComponent<StepCounter>();
    }
    StepCounter* counter = nullptr;
};

TEST_F(FramePacing, AFrameRunsAtMostFiveStepsAndItsGameTimeIsBounded) {
    struct Case {
        float frameSeconds, scale;
        int steps;          // physics steps of that one frame (from an empty accumulator)
        double gameAdvance;  // game time it adds
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 0, 1.0 / 60.0}, {0.05f, 1.0f, 2, 0.05}, {0.1f, 1.0f, 5, 0.1},
        {0.25f, 1.0f, 5, 0.1},               {3.0f, 1.0f, 5, 0.1},   {0.3f, 0.5f, 5, 0.1},
        {0.1f, 0.5f, 2, 0.05},               {0.1f, 4.0f, 5, 0.1},   {5.0f, 0.0f, 0, 0.0},
    };
    for (const Case& c : cases) {
        world = std::make_unique<World>();
        world->scenes().setContentRoot(root);
        counter = world->createObject("Counter").addComponent<StepCounter>();
        Time::setTimeScale(c.scale);
        world->frame(c.frameSeconds);
        const Clock& clock = world->clock();
        EXPECT_EQ(counter->lastFrameSteps, c.steps) << c.frameSeconds << " s at scale " << c.scale;
        EXPECT_EQ(world->timings().physicsSteps, c.steps) << c.frameSeconds << " s at scale " << c.scale;
        EXPECT_NEAR(clock.gameTime, c.gameAdvance, 1e-6) << c.frameSeconds << " s at scale " << c.scale;
        EXPECT_NEAR(Time::deltaTime(), c.gameAdvance, 1e-6) << c.frameSeconds << " s at scale " << c.scale;
        EXPECT_NEAR(clock.unscaledTime, c.frameSeconds, 1e-6) << c.frameSeconds << " s at scale " << c.scale;
        EXPECT_LE(clock.fixedAccumulator, Clock::kFixedStep) << c.frameSeconds << " s at scale " << c.scale;
    }
    Time::setTimeScale(1.0f);
}

// The frame loop as the windowed program runs it: each frame is given the wall time the one
// before took. One frame sleeps half a second: the frame after it runs no more than the bounded
// steps, and game time stays behind the clock by what that frame could not cover.
TEST_F(FramePacing, ASlowFrameDoesNotSnowball) {
    auto* slow = world->createObject("Slow").addComponent<SlowFrame>();
    slow->onFrame = 3;
    slow->sleepMs = 500;
    using WallClock = std::chrono::steady_clock;
    float dt = 1.0f / 60.0f;
    std::vector<int> steps;
    for (int i = 0; i < 12; ++i) {
        const auto begin = WallClock::now();
        world->frame(dt);
        steps.push_back(counter->lastFrameSteps);
        dt = std::chrono::duration<float>(WallClock::now() - begin).count();
    }
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_LE(steps[i], Clock::kMaxStepsPerFrame) << "frame " << i + 1;
    EXPECT_EQ(steps[3], Clock::kMaxStepsPerFrame);  // the frame that was given the slow one's time
    const Clock& clock = world->clock();
    EXPECT_GE(clock.unscaledTime - clock.gameTime, 0.5 - Clock::kMaxFrameTime - 1e-3);
}

}  // namespace
}  // namespace engine::test
