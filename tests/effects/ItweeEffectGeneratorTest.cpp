// Effect scripts: which slots start a tween, when, and when the sound plays.
#include <gtest/gtest.h>

#include <string>

#include "effects/ItweeEffectGenerator.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tween.h"
#include "tests/effects/EffectsFixture.h"

namespace effects::test {
namespace {

class ItweeEffectGeneratorTest : public EffectsFixture {
protected:
    // A crate with an effect script (and a sound source) and a second object it may target.
    void build(const std::string& fields, bool sound = true, bool targetOther = false) {
        load(R"([{"name": "Crate", "position": [0, 0, 0], "components": [)" +
             std::string(sound ? R"({"type": "AudioSource", "clip": "coin", "playOnAwake": false},)" : "") +
             R"({"type": "ItweeEffectGenerator", "movePosition": [0, 4, 0], "scaleVector": [2, 2, 2], "time": 1,
                 "angleRotaion": 90, "easeType": "linear")" +
             (targetOther ? std::string(R"(, "target": "Other")") : std::string()) + (fields.empty() ? "" : ", ") +
             fields + R"(}]}, {"name": "Other", "position": [10, 0, 0]}])");
    }
    size_t tweens(const std::string& path) { return engine::Tween::count(object(path)); }
    bool soundScheduled() {
        auto* s = object("Crate").getComponent<engine::AudioSource>();
        return s && (s->isScheduled() || s->isPlaying());
    }
};

TEST_F(ItweeEffectGeneratorTest, SlotsStartTheirTweensAndOnlyTheFirstCarriesTheSound) {
    struct Case {
        const char* fields;
        size_t expectTweens;
        bool expectSound;
    };
    const Case cases[] = {
        {R"("effectType1": "None", "effectType2": "None", "effectType3": "None")", 0, false},
        {R"("effectType1": "MoveTo")", 1, true},
        {R"("effectType1": "MoveFrom")", 1, true},
        {R"("effectType2": "MoveFrom")", 0, false},
        {R"("effectType1": "None", "effectType3": "MoveFrom")", 0, false},
        {R"("effectType1": "None", "effectType2": "ScaleTo")", 1, false},
        // Two of a kind hand the facility two identical requests; it keeps the one running.
        {R"("effectType1": "MoveTo", "effectType2": "MoveTo")", 1, true},
        {R"("effectType1": "MoveTo", "effectType2": "RotateTo", "angle": "y", "effectType3": "RotateTo")", 2, true},
        {R"("effectType1": "RotateTo", "angle": "y", "effectType2": "ScaleTo", "effectType3": "MoveTo")", 3, true},
    };
    for (const Case& c : cases) {
        build(c.fields);
        frames(2);
        EXPECT_EQ(tweens("Crate"), c.expectTweens) << c.fields;
        EXPECT_EQ(soundScheduled(), c.expectSound) << c.fields;
    }
}

TEST_F(ItweeEffectGeneratorTest, TheEffectsMoveTheTargetAsTheTweenFacilityDoes) {
    // MoveFrom puts the crate at the given point and brings it back; MoveTo takes it there.
    build(R"("effectType1": "MoveFrom")");
    frames(2);
    EXPECT_GT(object("Crate").transform().position().y, 3.5f);
    frames(70);
    EXPECT_NEAR(object("Crate").transform().position().y, 0.0f, 1e-3f);

    build(R"("effectType1": "MoveTo", "effectType2": "ScaleTo")", false, true);
    frames(70);
    EXPECT_NEAR(object("Other").transform().position().y, 4.0f, 1e-3f) << "the target, not the crate";
    EXPECT_NEAR(object("Other").transform().localScale.x, 2.0f, 1e-3f);
    EXPECT_NEAR(object("Crate").transform().position().y, 0.0f, 1e-6f);
}

TEST_F(ItweeEffectGeneratorTest, TheStartDelayAlwaysApplies) {
    for (const char* flag : {"false", "true"}) {
        build(std::string(R"("effectType1": "MoveTo", "startDelayDuration": 2, "startDelay": )") + flag);
        frames(60 * 19 / 10);
        EXPECT_EQ(tweens("Crate"), 0u) << flag;
        EXPECT_FALSE(soundScheduled()) << flag;
        frames(12);
        EXPECT_EQ(tweens("Crate"), 1u) << flag;
    }
    // All slots None: the delay is waited and nothing starts.
    build(R"("startDelayDuration": 0.5)");
    frames(60);
    EXPECT_EQ(tweens("Crate"), 0u);
}

}  // namespace
}  // namespace effects::test
