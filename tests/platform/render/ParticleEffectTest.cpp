/*
 * Checks when particle effects start, emit, fade and end, and how their particles move. The
 * fixture loads a hidden looping effect, a one-shot that starts with the scene, and one that waits
 * for play(). Tests step whole frames and compare counts worked out from burst, rate, duration and
 * lifetime. An effect passes from emitting to merely playing, while its last particles live, and
 * then to stopped; play() or showing the object again starts it from time zero.
 */
#include "RenderFixture.h"

#include <limits>

#include "platform/core/Time.h"
#include "platform/render/ParticleEffect.h"

namespace engine::test {
namespace {

// Frames of 1/60 s: one second is 60 frames.
constexpr float kFrame = 1.0f / 60.0f;

class Particles : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        load(R"([
          {"name": "HUD", "children": [
            {"name": "CoinEffect", "components": [{"type": "ParticleEffect", "kind": "Coins", "burst": 12, "rate": 0,
                                                   "duration": 0.5, "lifetime": 0.8, "playOnShow": false}]}]},
          {"name": "Smoke", "active": false, "components": [{"type": "ParticleEffect", "kind": "Smoke", "rate": 10,
                                                            "looping": true, "lifetime": 2, "gravity": -0.05}]},
          {"name": "Poppers", "components": [{"type": "ParticleEffect", "burst": 5, "rate": 20, "duration": 1,
                                              "lifetime": 0.5}]}
        ])");
    }
    ParticleEffect& effect(const std::string& path) { return component<ParticleEffect>(path); }
};

TEST_F(Particles, EffectsPlayWhenShownOrSpawned) {
    EXPECT_TRUE(effect("Poppers").isPlaying());  // shown when the scene loaded
    EXPECT_FALSE(effect("Smoke").isPlaying());   // hidden: waits
    frames(30);
    EXPECT_FALSE(effect("Smoke").isPlaying());
    object("Smoke").setActive(true);
    EXPECT_TRUE(effect("Smoke").isPlaying());
    // The 30 frames spent hidden do not count towards its time.
    EXPECT_FLOAT_EQ(effect("Smoke").time(), 0.0f);

    // A spawned copy starts on its own.
    GameObject* copy = world->instantiate(object("Poppers"), Vec3(3, 0, 0), identityRotation());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getComponent<ParticleEffect>()->isPlaying());
    // The burst of 5 and the first stream particle, due at time 0, are out before any frame has
    // run.
    EXPECT_EQ(copy->getComponent<ParticleEffect>()->emittedCount(), 5 + 1);

    // Without playOnShow only play() starts it.
    EXPECT_FALSE(effect("HUD/CoinEffect").isPlaying());
    effect("HUD/CoinEffect").play();
    EXPECT_TRUE(effect("HUD/CoinEffect").isPlaying());
}

TEST_F(Particles, ShowingAgainRestartsAndHidingEndsAtOnce) {
    frames(20);
    // 20 frames are 0.333 s.
    EXPECT_GT(effect("Poppers").time(), 0.3f);
    object("Poppers").setActive(false);
    EXPECT_FALSE(effect("Poppers").isPlaying());
    object("Poppers").setActive(true);
    EXPECT_TRUE(effect("Poppers").isPlaying());
    EXPECT_FLOAT_EQ(effect("Poppers").time(), 0.0f);
}

TEST_F(Particles, AOneShotEmitsForItsDurationThenFadesOut) {
    ParticleEffect& p = effect("Poppers");  // 5 at once, 20 a second for 1 s, each lives 0.5 s
    frames(30);
    EXPECT_TRUE(p.isEmitting());
    // At 20 a second, 0.5 s holds 10 intervals, and the particle at time 0 makes 11.
    EXPECT_EQ(p.emittedCount(), 5 + 11);  // stream particles at 0, 0.05, ..., 0.5
    // A particle is gone once its age reaches its lifetime. The burst and the first stream
    // particle are exactly 0.5 s old, so 16 - 6 = 10 remain.
    EXPECT_EQ(p.aliveCount(), 10);        // born after 0.0 and by 0.5 s: the burst has gone
    frames(40);  // 1.1667 s
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    // The end of the duration is excluded: births run from 0 to 0.95 s, which is 20, with none at
    // 1 s.
    EXPECT_EQ(p.emittedCount(), 5 + 20);
    frames(30);  // 1.6667 s: the last (born 0.95 s) is gone
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.aliveCount(), 0);
}

TEST_F(Particles, ALoopingEffectRunsUntilStopped) {
    object("Smoke").setActive(true);
    ParticleEffect& p = effect("Smoke");
    frames(600);  // ten seconds
    EXPECT_TRUE(p.isEmitting());
    // At 10 s the living are those born from 8.1 to 10.0 s, as the one born at 8.0 s has just
    // expired.
    EXPECT_EQ(p.aliveCount(), 20);  // 10 a second living 2 s
    // stop() ends emission but leaves living particles to finish. The youngest has up to 2 s left,
    // which is 120 frames, and the 121st leaves a margin for rounding.
    p.stop();
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    frames(121);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(Particles, EffectsFreezeWhileTheGameIsPaused) {
    frames(6);
    const float before = effect("Poppers").time();
    // Frames still run at scale 0, but no game time passes. The scale is a static setting, so it
    // is put back to 1 afterwards.
    Time::setTimeScale(0.0f);
    frames(60);
    Time::setTimeScale(1.0f);
    EXPECT_FLOAT_EQ(effect("Poppers").time(), before);
}

TEST_F(Particles, PlayingAgainStartsOver) {
    ParticleEffect& coins = effect("HUD/CoinEffect");
    coins.play();
    frames(30);
    // After 0.5 s the whole burst is alive, since each coin lives 0.8 s.
    EXPECT_EQ(coins.aliveCount(), 12);
    coins.play();  // the next coin
    EXPECT_FLOAT_EQ(coins.time(), 0.0f);
    // The old coins are dropped on replay; if they were kept there would be 24.
    EXPECT_EQ(coins.aliveCount(), 12);
}

TEST_F(Particles, ParticlesMoveTheSameWayEveryTime) {
    ParticleEffect& coins = effect("HUD/CoinEffect");
    coins.speed = 3.0f;
    coins.gravity = 1.0f;
    coins.spread = 30.0f;
    coins.play();
    frames(12);  // 0.2 s
    const auto first = coins.particles();
    ASSERT_EQ(first.size(), 12u);
    for (const auto& p : first) {
        EXPECT_NEAR(p.age, 0.2f, 1e-4);
        // With gravity at 1 the pull is 9.81 downwards, so at 0.2 s adding 1.962 to y gives back
        // the launch velocity.
        const Vec3 v0 = p.velocity + Vec3(0, 9.81f * p.age, 0);  // undo gravity
        // Launch speeds lie between half the set speed and all of it, here 1.5 to 3.
        EXPECT_GE(glm::length(v0), 1.5f - 1e-3f);
        EXPECT_LE(glm::length(v0), 3.0f + 1e-3f);
        // For a unit vector y is the cosine of its angle from straight up, so 30 degrees allows
        // nothing below about 0.866.
        EXPECT_GE(glm::normalize(v0).y, std::cos(glm::radians(30.0f)) - 1e-4f);  // within the cone
        // The height follows the exact formula for constant acceleration, with a fall of about
        // 0.196 at 0.2 s. Adding up velocity frame by frame would miss it by more than the
        // tolerance.
        EXPECT_NEAR(p.position.y, v0.y * p.age - 0.5f * 9.81f * p.age * p.age, 1e-4);
        EXPECT_FLOAT_EQ(p.color.a, 1.0f);  // coins stay solid until the last part of their life
    }
    coins.play();
    frames(12);
    const auto second = coins.particles();
    ASSERT_EQ(second.size(), first.size());
    // Positions are compared exactly, so any variation between particles must repeat identically
    // on each play.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i].position, first[i].position);
}

TEST_F(Particles, ScriptAndSceneForms) {
    const TypeInfo& type = effect("Poppers").typeInfo();
    // The field is read through the type description, in the same text form for a bool as for the
    // enum below.
    EXPECT_EQ(type.field("playing")->print(type.self(&effect("Poppers"))), "true");
    EXPECT_TRUE(type.hasOperation("play"));
    EXPECT_TRUE(type.hasOperation("stop"));
    EXPECT_EQ(type.field("kind")->print(type.self(&effect("HUD/CoinEffect"))), "Coins");
    std::string error = failure(R"([{"name": "E", "components": [{"type": "ParticleEffect", "kind": "Fireworks"}]}])");
    EXPECT_NE(error.find("unknown value \"Fireworks\""), std::string::npos) << error;
}

// Counts a scene can ask for but no screen can show: the effect keeps to kMaxAlive particles
// and its counts stay exact or saturate, whatever the numbers.
TEST_F(Particles, HugeCountsKeepToTheMostThatLiveAtOnce) {
    struct Case {
        const char* name;
        int burst;
        float rate;
        float lifetime;
        bool looping;
        int emitted;  // after half a second
    };
    // 2000000000 still fits an int, so the burst is counted exactly. A rate of 1e30 passes the int
    // range within one frame, so the count must stop at the maximum instead of wrapping.
    const Case cases[] = {
        {"burst", 2000000000, 0.0f, 1.0f, false, 2000000000},
        {"rate", 0, 1e30f, 1e30f, true, std::numeric_limits<int>::max()},
        {"both", 2000000000, 1e30f, 1e30f, true, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleEffect& e = effect("Poppers");
        e.burst = c.burst;
        e.rate = c.rate;
        e.lifetime = c.lifetime;
        e.looping = c.looping;
        // The same effect serves all the cases, so play() comes after the fields are set and
        // clears the previous case's particles and count.
        e.play();
        frames(30);
        EXPECT_EQ(e.aliveCount(), ParticleEffect::kMaxAlive);
        EXPECT_EQ(e.particles().size(), static_cast<size_t>(ParticleEffect::kMaxAlive));
        EXPECT_EQ(e.emittedCount(), c.emitted);
    }
}

}  // namespace
}  // namespace engine::test
