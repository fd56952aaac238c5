// The splash timer, the consent dialog and its counter, and the stand-alone loading display.
#include <gtest/gtest.h>

#include "frontend/ConsentScript.h"
#include "frontend/FakeLoading.h"
#include "platform/core/SceneManager.h"
#include "tests/frontend/FrontendFixture.h"

namespace frontend::test {
namespace {

// Plays the game's own Consent and Splash scenes, plus a small loading scene written by the test,
// in 1/60 s frames and checks both the screen and the store. The tests click the dialog's buttons
// or call the component directly, then count frames until the menu load starts or the loading
// panel goes away. A restart is imitated by reopening the store and then opening the scene, in
// that order, so that the scene meets what was really saved.
class ConsentTest : public FrontendFixture {
protected:
    ConsentScript& consent() { return component<ConsentScript>("Consent"); }
    // Seconds of 1/60 s frames until the consent screen starts loading the menu.
    float secondsUntilMenuLoad(float limit) {
        // The limit keeps a load that never starts from hanging the test: the loop then gives up
        // and the result is the limit itself.
        int n = 0;
        while (!consent().menuLoad() && n < limit * 60) {
            frames(1);
            ++n;
        }
        return n / 60.0f;
    }
};

TEST_F(ConsentTest, FirstStartShowsTheDialogAndNoStoresNothing) {
    open("Consent");
    EXPECT_TRUE(shown("Consent/Dialog"));
    component<engine::Button>("Consent/Dialog/No").click();
    frames(1);
    EXPECT_FALSE(shown("Consent/Dialog"));
    EXPECT_FALSE(store->hasKey("IsFirstTime"));
    EXPECT_GT(secondsUntilMenuLoad(10), 3.0f);
    // The wait above ends when the load starts, not when it is done, so half a second more is run
    // before the active scene is read.
    frames(30);
    EXPECT_EQ(activeScene(), "MainMenu");
    // The next start asks again.
    openStore();
    open("Consent");
    EXPECT_TRUE(shown("Consent/Dialog"));
}

TEST_F(ConsentTest, AcceptingOnceSkipsTheDialogOnEveryLaterStart) {
    open("Consent");
    component<engine::Button>("Consent/Dialog/Yes").click();
    EXPECT_EQ(pref("IsFirstTime"), 1);
    EXPECT_FALSE(shown("Consent/Dialog"));
    // Any stored non-zero value counts as accepted.
    for (int stored : {1, 2}) {
        store->setInt("IsFirstTime", stored);
        openStore();
        open("Consent");
        EXPECT_FALSE(shown("Consent/Dialog")) << stored;
        // At 30 per second these two frames add 1 to the counter, enough for the label to leave 0%
        // without any click.
        frames(2);
        EXPECT_EQ(shownText("Screen/Percent").back(), '%');
        EXPECT_NE(shownText("Screen/Percent"), "0%") << "counting at once";
    }
}

TEST_F(ConsentTest, TheConsentCounterRunsAtThirtyPerSecondThenLoadsTheMenu) {
    // The consent scene's counter: 0 to 100 at 30 per second, then its 0.5 s wait.
    open("Consent");
    component<engine::Button>("Consent/Dialog/No").click();
    const float consentSeconds = secondsUntilMenuLoad(10);
    // 100 / 30 + 0.5 is about 3.83 s; the tolerance of 0.05 s allows three frames either way.
    EXPECT_NEAR(consentSeconds, 100.0f / 30.0f + 0.5f, 0.05f);
    EXPECT_EQ(shownText("Screen/Percent"), "100%");
    // The counter is back at 0 while the label still reads 100%, so resetting it must not redraw
    // the text.
    EXPECT_EQ(consent().currentDisplayScore, 0.0f) << "set back once the load starts";
}

TEST_F(ConsentTest, TheLoadingDisplayCountsAtAHundredPerSecondThenTakesItsPanelAway) {

    // From 0, and from a value already at the target (straight to the wait).
    struct Case {
        float from;
        float expectSeconds;
    };
    // Counting from 0 takes 100 / 100 = 1 s before the 0.25 s wait; 100 and 150 are at or past the
    // target, which leaves the wait alone.
    for (const Case c : {Case{0.0f, 1.0f + 0.25f}, Case{100.0f, 0.25f}, Case{150.0f, 0.25f}}) {
        writeScene("First", R"([
          {"name": "Panel", "components": [{"type": "FakeLoading", "loading": "Panel", "waitTime": 0.25,
            "field": "Panel/Label", "targetScore": 100, "currentDisplayScore": )" + std::to_string(c.from) + R"(}],
           "children": [{"name": "Label", "components": [{"type": "Text", "text": "-"}]}]}])");
        std::string error;
        ASSERT_TRUE(world->scenes().loadNow("First", &error)) << error;
        frames(1);
        component<FakeLoading>("Panel").StartFakeLoading();
        int n = 0;
        // The component sits on the very panel it takes away, so the panel's visibility marks the
        // end; 600 frames, or 10 s, is the cap.
        while (shown("Panel") && n < 600) {
            frames(1);
            ++n;
        }
        EXPECT_NEAR(n / 60.0f, c.expectSeconds, 0.05f) << c.from;
        EXPECT_EQ(component<FakeLoading>("Panel").currentDisplayScore, 0.0f);
        if (c.from >= 100.0f) {
            EXPECT_EQ(shownText("Panel/Label"), "-") << "nothing new is shown";
        }
    }
}

TEST_F(ConsentTest, TheDisplayShowsWholeNumbersOnly) {
    struct Case {
        float from, target;
        const char* shows;
    };
    // One 1/60 s frame at 30 per second adds 0.5.
    for (const Case c : {Case{99.4f, 100.0f, "99%"}, Case{0.0f, 100.0f, "0%"}, Case{56.6f, 100.0f, "57%"},
                         Case{99.8f, 100.0f, "100%"}, Case{10.0f, 10.2f, "10%"}}) {
        open("Consent");
        consent().currentDisplayScore = c.from;
        consent().targetScore = c.target;
        // No frame runs between this call and the check, so No() itself has to take the first
        // counting step.
        consent().No();
        EXPECT_EQ(shownText("Screen/Percent"), c.shows) << c.from;
    }
}

TEST_F(ConsentTest, TheLinksAreWebLinksAndTheSplashLoadsTheNextBuildScene) {
    open("Consent");
    engine::log::clearCaptured();
    component<engine::Button>("Consent/Dialog/Privacy").click();
    component<engine::Button>("Consent/Dialog/Terms").click();
    EXPECT_TRUE(logged("open link https://")) << "both open in the browser";
    EXPECT_FALSE(logged("refused"));
    EXPECT_TRUE(shown("Consent/Dialog")) << "reading the policy answers nothing";

    open("Splash");
    EXPECT_EQ(activeScene(), "Splash");
    // Together with the frame inside open() this makes 351 frames, about 5.85 s; the 20 that
    // follow reach about 6.18 s, so the scene change must fall between the two.
    frames(5 * 60 + 50);
    EXPECT_EQ(activeScene(), "Splash");
    frames(20);
    EXPECT_EQ(activeScene(), "Consent");
}

}  // namespace
}  // namespace frontend::test
