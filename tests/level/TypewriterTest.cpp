// The typewriter caption every owner shares: one 16-bit unit each 0.04 s of game time with a
// key-click, and the owners' variations (clear first, opening wait, the start guard).
#include <gtest/gtest.h>

#include "level/Typewriter.h"
#include "platform/app/Program.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace {

class Typewriter : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEchoToStdout(false);
        static bool registered = [] {
            engine::registerAllPlatformTypes();
            return true;
        }();
        (void)registered;
        world = std::make_unique<engine::World>();
        engine::GameObject& label = world->createObject("Label");
        text = label.addComponent<engine::Text>();
        click = label.addComponent<engine::AudioSource>();
        click->setClip(engine::AudioClip{"key-click"});
        host = world->createObject("Host").addComponent<engine::Text>();
        world->frame(1.0f / 60.0f);
        engine::Time::setTimeScale(1.0f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(1.0f / 60.0f);
    }
    std::unique_ptr<engine::World> world;
    engine::Text* text = nullptr;
    engine::AudioSource* click = nullptr;
    engine::Component* host = nullptr;
};

TEST_F(Typewriter, TypesOneUnitEveryStepAfterTheOpeningWait) {
    text->setText(">");
    host->startRoutine("Typer", typeCaption(engine::refTo(text), "ab", CaptionStyle{}));
    EXPECT_EQ(text->text(), ">");  // the opening wait comes first; nothing is cleared
    frames(3);                     // 0.05 s: past the 0.04 s wait
    EXPECT_EQ(text->text(), ">a");
    EXPECT_TRUE(click->isPlaying());
    frames(3);
    EXPECT_EQ(text->text(), ">ab");
    frames(10);
    EXPECT_EQ(world->scheduler().runningCount(), 0u);
}

TEST_F(Typewriter, ASurrogatePairIsTwoStepsAndAPauseHoldsTheTyping) {
    CaptionStyle style;
    style.openingWait = false;
    host->startRoutine("Typer", typeCaption(engine::refTo(text), "\xF0\x9F\x9A\x97", style));  // U+1F697
    EXPECT_EQ(text->length(), 1u);  // the high surrogate alone, at once
    engine::Time::setTimeScale(0.0f);
    frames(30);
    EXPECT_EQ(text->length(), 1u);
    engine::Time::setTimeScale(1.0f);
    frames(3);
    EXPECT_EQ(text->length(), 2u);
    EXPECT_EQ(text->text(), "\xF0\x9F\x9A\x97");
}

TEST_F(Typewriter, TheGuardLetsOneCaptionRunAndClearingStartsFromEmpty) {
    bool corrotine = false;
    CaptionStyle style;
    style.clearFirst = true;
    style.openingWait = false;
    style.guard = &corrotine;
    text->setText("old offer");
    host->startRoutine("Typer", typeCaption(engine::refTo(text), "go", style));
    EXPECT_TRUE(corrotine);
    EXPECT_EQ(text->text(), "g");
    host->startRoutine("Typer", typeCaption(engine::refTo(text), "no", style));  // guarded: types nothing
    frames(10);
    EXPECT_EQ(text->text(), "go");
    EXPECT_TRUE(corrotine);  // the owner clears it, not the routine
}

}  // namespace
