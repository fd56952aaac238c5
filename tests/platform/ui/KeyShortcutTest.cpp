/*
 * Drives on-screen buttons from the keyboard and counts the presses, releases and clicks that
 * arrive at a tally. Scenes are put together as text, with a shortcut added to a button's own
 * components. The tests set the key state directly and then run frames, since a change of key only
 * takes effect when a frame is stepped.
 */
#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/KeyShortcut.h"

namespace engine::test {
namespace {

// A Fire control worked by the E key, as free roam's fire controls are.
std::string scene(const std::string& key, const std::string& buttonExtra) {
    // The last "]}" in the button's text closes its component list, so inserting in front of it
    // adds the shortcut as one more component.
    std::string fire = button("Fire", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 200])",
                              buttonExtra);
    // The shortcut rides on the control's own object.
    fire.insert(fire.rfind("]}"), R"(, {"type": "KeyShortcut", "key": ")" + key + R"("})");
    return R"([{"name": "Counter", "components": [{"type": "Tally"}]},
               {"name": "HUD", "components": [{"type": "Canvas"}], "children": [)" + fire + "]}]";
}

class KeyShortcutTest : public UiFixture {};

TEST_F(KeyShortcutTest, TheKeyHoldsTheControlWhileTheControlTakesInput) {
    struct Case {
        const char* what;
        const char* key;
        const char* extra;  // on the control's object
        int presses, releases, hits;
    };
    const Case cases[] = {
        {"held, then let go: pressed, released and clicked once", "e", "", 1, 1, 1},
        {"a hidden control is not worked", "e", R"("active": false, )", 0, 0, 0},
        {"another key does nothing", "g", "", 0, 0, 0},
        {"a name no key has does nothing", "fire", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        load(scene(c.key, c.extra));
        // Clears the input left by the case before, so that each case begins with the key up.
        resetInput();
        step();
        Input::instance().setKey(Key::E, true);
        // Five frames with the key down must give one press, not one per frame, and no release
        // yet.
        step(5);
        EXPECT_EQ(tally().presses, c.presses) << c.what;
        EXPECT_EQ(tally().releases, 0) << c.what;
        Input::instance().setKey(Key::E, false);
        step(2);
        EXPECT_EQ(tally().presses, c.presses) << c.what;
        EXPECT_EQ(tally().releases, c.releases) << c.what;
        EXPECT_EQ(tally().hits, c.hits) << c.what;
    }
    EXPECT_TRUE(logged("KeyShortcut on HUD/Fire: no key is named 'fire'"));
}

TEST_F(KeyShortcutTest, HidingTheControlUnderTheKeyReleasesItWithoutAClick) {
    load(scene("e", ""));
    step();
    Input::instance().setKey(Key::E, true);
    step(2);
    EXPECT_EQ(tally().presses, 1);
    object("HUD/Fire").setActive(false);
    // The key is still down here. Hiding alone ends the hold, with a release but no click.
    step();
    EXPECT_EQ(tally().releases, 1);
    object("HUD/Fire").setActive(true);
    // Showing the control again and then letting go must not finish the old press: the release
    // count stays at 1 and no hit is added.
    Input::instance().setKey(Key::E, false);
    step(2);
    EXPECT_EQ(tally().hits, 0);
    EXPECT_EQ(tally().releases, 1);
}

TEST_F(KeyShortcutTest, AControlSharingTheKeyStepsAsideWhileTheOtherOneShows) {
    // Fire yields E to Shoot; each counts on its own tally.
    std::string fire = button("Fire", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 200])");
    // yieldTo holds the path of the control that takes precedence. Only Fire has it, so Shoot
    // answers the key whenever it is shown.
    fire.insert(fire.rfind("]}"), R"(, {"type": "KeyShortcut", "key": "e", "yieldTo": "HUD/Shoot"})");
    std::string shoot = button("Shoot", R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 200])",
                               "", "ShootCounter");
    shoot.insert(shoot.rfind("]}"), R"(, {"type": "KeyShortcut", "key": "e"})");
    load(R"([{"name": "Counter", "components": [{"type": "Tally"}]},
             {"name": "ShootCounter", "components": [{"type": "Tally"}]},
             {"name": "HUD", "components": [{"type": "Canvas"}], "children": [)" + fire + ", " + shoot + "]}]");
    // Runs frames after both key changes, so the press and the release are each seen.
    auto press = [&] {
        Input::instance().setKey(Key::E, true);
        step(2);
        Input::instance().setKey(Key::E, false);
        step(2);
    };
    step();
    press();
    EXPECT_EQ(tally().hits, 0) << "Shoot shown: Fire stands aside";
    EXPECT_EQ(tally("ShootCounter").hits, 1);
    // The scene is not loaded again: whether to yield depends on the other control being shown
    // when the key is pressed.
    object("HUD/Shoot").setActive(false);
    press();
    EXPECT_EQ(tally().hits, 1) << "Shoot hidden: E is Fire's";
    EXPECT_EQ(tally("ShootCounter").hits, 1);
}

}  // namespace
}  // namespace engine::test
