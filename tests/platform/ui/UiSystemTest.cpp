#include "UiFixture.h"

#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"

namespace engine::test {
namespace {

// Two controls side by side at the bottom (stick left, fire right), a pause button whose
// panel can cover the screen, and a slider.
std::string scene(const std::string& extraWidgets = "") {
    // The extra widgets are pasted straight after the last child of HUD, so a non-empty string
    // must begin with a comma. They come last among the siblings and so lie on top of the
    // controls.
    return R"([
      {"name": "Counter", "components": [{"type": "Tally"}]},
      {"name": "StickCounter", "components": [{"type": "Tally"}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        )" + button("Fire", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 200])") + R"(,
        )" + button("Stick", R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 200])", "",
                    "StickCounter") + R"(,
        {"name": "Volume", "components": [
          {"type": "RectLayout", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 40]},
          {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5}]}
        )" + extraWidgets + R"(
      ]}
    ])";
}
// Puts the stick exactly over the fire button (same anchors, same place).
void stackStickOnFire(GameObject& stick, GameObject& fire) {
    // Stick comes after Fire in the scene, so once the two rects are equal Stick is the upper one.
    // The five fields together fix the rect; leaving one out would shift or resize it.
    auto* s = stick.getComponent<RectLayout>();
    const auto* f = fire.getComponent<RectLayout>();
    s->anchorMin = f->anchorMin;
    s->anchorMax = f->anchorMax;
    s->pivot = f->pivot;
    s->sizeDelta = f->sizeDelta;
    s->anchoredPosition = f->anchoredPosition;
}

// Centres of the controls at 1280×720.
const glm::vec2 kFire{1180, 620};
// Screen y grows downwards. Fire has anchors and pivot at (1, 1) and a size of 200×200, so it
// covers x 1080..1280 and y 520..720 with its centre at (1180, 620); Stick mirrors it in the left
// corner.
const glm::vec2 kStick{100, 620};

class Routing : public UiFixture {};

TEST_F(Routing, ATapIsPressReleaseAndClick) {
    load(scene());
    touchDown(0, kFire);
    step();
    EXPECT_EQ(tally().presses, 1);
    EXPECT_TRUE(component<Button>("HUD/Fire").pressed());
    EXPECT_EQ(tally().hits, 0);
    step(3);  // holding
    touchUp(0);
    step();
    EXPECT_EQ(tally().releases, 1);
    EXPECT_EQ(tally().hits, 1);
    EXPECT_FALSE(component<Button>("HUD/Fire").pressed());
}

TEST_F(Routing, ReleasingAwayFromTheButtonReleasesWithoutAClick) {
    load(scene());
    touchDown(0, kFire);
    step();
    // An empty spot, clear of the slider at y 340..380. The button keeps the finger it was pressed
    // with, so it still hears the release there.
    Input::instance().touchMove(0, {640, 100});
    step();
    touchUp(0);
    step();
    EXPECT_EQ(tally().presses, 1);
    EXPECT_EQ(tally().releases, 1);
    EXPECT_EQ(tally().hits, 0);
}

TEST_F(Routing, HiddenDisabledAndNonInteractableButtonsTakeNothing) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> change;
    };
    const Case cases[] = {
        {"hidden", [](GameObject& o) { o.setActive(false); }},
        {"parent hidden", [](GameObject& o) { o.parent()->setActive(false); }},
        {"disabled", [](GameObject& o) { o.getComponent<Button>()->setEnabled(false); }},
        {"non-interactable", [](GameObject& o) { o.getComponent<Button>()->interactable = false; }},
    };
    for (const auto& c : cases) {
        // Loading the scene anew for each case undoes the last change and starts the counters from
        // 0.
        load(scene());
        c.change(object("HUD/Fire"));
        tap(kFire);
        EXPECT_EQ(tally().presses, 0) << c.what;
        EXPECT_EQ(tally().hits, 0) << c.what;
    }
}

TEST_F(Routing, TwoFingersHoldTwoControls) {
    load(scene());
    touchDown(1, kStick);
    step();
    touchDown(2, kFire);
    step();
    EXPECT_TRUE(component<Button>("HUD/Stick").pressed());
    EXPECT_TRUE(component<Button>("HUD/Fire").pressed());
    touchUp(2);
    step();
    EXPECT_EQ(tally().hits, 1);
    EXPECT_TRUE(component<Button>("HUD/Stick").pressed());  // the stick finger is still down
    EXPECT_EQ(tally("StickCounter").hits, 0);
    touchUp(1);
    step();
    EXPECT_EQ(tally("StickCounter").hits, 1);
}

TEST_F(Routing, ASecondFingerOnAHeldButtonDoesNotPressItAgain) {
    load(scene());
    touchDown(1, kFire);
    step();
    // Still inside Fire, at (1190, 630). The button belongs to finger 1, so finger 2 neither
    // presses it again nor clicks it on leaving; the click waits for finger 1.
    touchDown(2, kFire + glm::vec2(10, 10));
    step();
    touchUp(2);
    step();
    EXPECT_EQ(tally().presses, 1);
    EXPECT_EQ(tally().hits, 0);
    touchUp(1);
    step();
    EXPECT_EQ(tally().hits, 1);
}

TEST_F(Routing, DownAndUpBetweenTwoFramesIsStillATap) {
    load(scene());
    touchDown(0, kFire);
    touchUp(0);
    // Both events are queued before the first frame runs. The checks come after three frames, so
    // they do not fix in which frame the press and the release arrive, only that neither is lost
    // or doubled.
    step(3);
    EXPECT_EQ(tally().presses, 1);
    EXPECT_EQ(tally().hits, 1);
}

TEST_F(Routing, FingersOnOpenScreenAreToldFromFingersOnWidgets) {
    // A label over nothing but the screen stops touches as a control does.
    load(scene(R"(, {"name": "Caption", "components": [
        {"type": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [300, 60]},
        {"type": "Image"}]})"));
    const glm::vec2 open{640, 200};
    const glm::vec2 caption{640, 30};
    UiSystem& ui = UiSystem::instance();
    touchDown(1, kFire);
    touchDown(2, open);
    touchDown(3, caption);
    step();
    EXPECT_FALSE(ui.onOpenScreen(1));
    EXPECT_TRUE(ui.onOpenScreen(2));
    EXPECT_FALSE(ui.onOpenScreen(3));
    EXPECT_FALSE(ui.onOpenScreen(4));  // not down
    // A finger keeps what it landed on wherever it is dragged.
    Input::instance().touchMove(2, kStick);
    Input::instance().touchMove(1, open);
    step();
    EXPECT_TRUE(ui.onOpenScreen(2));
    EXPECT_FALSE(ui.onOpenScreen(1));
    EXPECT_FALSE(component<Button>("HUD/Stick").pressed());
    // Lifted: still known in the frame it ends, forgotten in the next.
    touchUp(2);
    step();
    EXPECT_TRUE(ui.onOpenScreen(2));
    step();
    EXPECT_FALSE(ui.onOpenScreen(2));
    // A tap down and up before one frame is on open screen for that frame.
    touchDown(5, open);
    touchUp(5);
    step();
    EXPECT_TRUE(ui.onOpenScreen(5));
    step(2);
    EXPECT_FALSE(ui.onOpenScreen(5));
    // Where a hidden control stands is open screen.
    object("HUD/Fire").setActive(false);
    touchDown(6, kFire);
    step();
    EXPECT_TRUE(ui.onOpenScreen(6));
    touchUp(1);
    touchUp(3);
    touchUp(6);
    step(3);
    // The mouse, once the fingers are gone: pressed on open screen, then on a control.
    Input::instance().setPointer(open, true);
    step();
    EXPECT_TRUE(ui.onOpenScreen(UiSystem::kMousePointer));
    Input::instance().setPointer(open, false);
    step(2);
    EXPECT_FALSE(ui.onOpenScreen(UiSystem::kMousePointer));
    Input::instance().setPointer(kStick, true);
    step();
    EXPECT_FALSE(ui.onOpenScreen(UiSystem::kMousePointer));
    Input::instance().setPointer(kStick, false);
    step(2);
}

// A quick tap on a slow frame: the finger or the mouse button goes down and up before one frame.
// The button still clicks, and the stick's flick is seen by the game for one frame.
TEST_F(Routing, APressAndReleaseQueuedBeforeOneFrameStillCounts) {
    struct Case {
        const char* what;
        std::function<void(glm::vec2)> downAndUp;
    };
    const Case cases[] = {
        {"finger",
         [](glm::vec2 p) {
             Input::instance().touchDown(3, p);
             Input::instance().touchUp(3);
         }},
        {"mouse",
         [](glm::vec2 p) {
             Input::instance().setPointer(p, true);
             Input::instance().setPointer(p, false);
         }},
    };
    // The pad sits in the top left corner, away from both buttons, so the flick on it and the tap
    // on Fire cannot disturb each other.
    const std::string stick = R"(, {"name": "Pad", "components": [
        {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 200]},
        {"type": "Image"}, {"type": "Joystick"}]})";
    for (const Case& c : cases) {
        load(scene(stick));
        c.downAndUp(kFire);
        step(2);
        EXPECT_EQ(tally().presses, 1) << c.what;
        EXPECT_EQ(tally().releases, 1) << c.what;
        EXPECT_EQ(tally().hits, 1) << c.what;
        EXPECT_FALSE(component<Button>("HUD/Fire").pressed()) << c.what;

        c.downAndUp({190, 100});  // near the stick's right rim (it spans 0..200)
        step();
        step();
        // The pad's centre is at x 100 and its half width is 100, so a touch at 190 gives (190 -
        // 100) / 100 = 0.9, and y 100 gives 0. The value is there after the second frame and back
        // to exactly 0 after the third, although the finger was up before the first.
        EXPECT_NEAR(Input::getAxis("HorizontalJoystick"), 0.9f, 1e-4) << c.what;
        EXPECT_NEAR(Input::getAxis("VerticalJoystick"), 0.0f, 1e-4) << c.what;
        step();
        EXPECT_EQ(Input::getAxis("HorizontalJoystick"), 0.0f) << c.what;
        EXPECT_FALSE(component<Joystick>("HUD/Pad").isPressed()) << c.what;
        step(2);
        EXPECT_EQ(tally().hits, 1) << c.what;  // nothing clicks twice
        // Input and UiSystem are shared instances that outlive the scene load() replaces, so
        // touches and pointer are cleared by hand before the next case.
        resetInput();
    }
}

// A finger lifted and put down again before one frame is two touches with one id (a phone's
// browser numbers each new touch from 0 once no finger is down): the first one ends where it
// was, the new one presses what is under it, each in its own frame. Slow frames make it likely:
// the thumb leaves the stick and taps the button while one frame is drawn.
TEST_F(Routing, AFingerLiftedAndPutDownAgainBeforeOneFrameIsTwoTouches) {
    struct Case {
        const char* what;
        bool heldFirst;    // the first touch was seen held before it ended
        bool secondHeld;   // the new touch stays down (else it is a tap, up before the frame)
    };
    const Case cases[] = {
        {"off the stick, a tap on the button", true, false},
        {"off the stick, the button held", true, true},
        {"two quick taps, the stick then the button", false, false},
    };
    for (const Case& c : cases) {
        load(scene());
        touchDown(0, kStick);
        if (c.heldFirst) step(3);
        touchUp(0);
        touchDown(0, kFire);
        if (!c.secondHeld) touchUp(0);
        step(4);  // each touch takes two frames: pressed in one, released in the next
        EXPECT_EQ(tally("StickCounter").presses, 1) << c.what;
        EXPECT_EQ(tally("StickCounter").releases, 1) << c.what;
        EXPECT_EQ(tally().presses, 1) << c.what;
        EXPECT_EQ(tally().hits, c.secondHeld ? 0 : 1) << c.what;
        EXPECT_EQ(component<Button>("HUD/Fire").pressed(), c.secondHeld) << c.what;
        if (c.secondHeld) {
            touchUp(0);
            step(2);
            EXPECT_EQ(tally().hits, 1) << c.what;
        }
        resetInput();
    }
}

TEST_F(Routing, ControlsWorkWhileTheGameIsPaused) {
    load(scene());
    Time::setTimeScale(0.0f);
    tap(kFire);
    // The time scale is global, so it goes back to 1 at once; left at 0 it would keep whatever
    // runs next paused.
    Time::setTimeScale(1.0f);
    EXPECT_EQ(tally().hits, 1);
}

TEST_F(Routing, TheMousePointerClicksWhenThereAreNoTouches) {
    load(scene());
    Input::instance().setPointer(kFire, true);
    step();
    Input::instance().setPointer(kFire, false);
    step();
    EXPECT_EQ(tally().hits, 1);
}

TEST_F(Routing, TheTopmostWidgetTakesTheTouch) {
    // A later sibling over the fire button; a panel covering the screen; a label on a button.
    struct Case {
        const char* what;
        const char* widget;
        int fireHits, stickHits;
    };
    // Stick lies over Fire in all the cases, so Fire gets no click in any of them; the question is
    // whether the panel above lets the touch reach Stick. Anchors (0, 0) to (1, 1) with a size
    // delta of 0 make it cover the screen. It blocks only while it is shown, enabled and a raycast
    // target.
    const Case cases[] = {
        // The stick button moved over the fire button: the later sibling is on top.
        {"later sibling on top", "", 0, 1},
        {"panel covers both",
         R"(, {"name": "Panel", "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                               {"type": "Image", "color": [0, 0, 0, 0.5]}]})",
         0, 0},
        {"panel lets touches through",
         R"(, {"name": "Panel", "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                               {"type": "Image", "raycastTarget": false}]})",
         0, 1},
        {"disabled panel",
         R"(, {"name": "Panel", "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                               {"type": "Image", "enabled": false}]})",
         0, 1},
        {"hidden panel",
         R"(, {"name": "Panel", "active": false, "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                               {"type": "Image"}]})",
         0, 1},
    };
    for (const auto& c : cases) {
        load(scene(c.widget));
        stackStickOnFire(object("HUD/Stick"), object("HUD/Fire"));
        tap(kFire);
        EXPECT_EQ(tally().hits, c.fireHits) << c.what;
        EXPECT_EQ(tally("StickCounter").hits, c.stickHits) << c.what;
    }
}

TEST_F(Routing, ANonInteractableButtonOnTopSwallowsTheTouch) {
    load(scene());
    stackStickOnFire(object("HUD/Stick"), object("HUD/Fire"));
    // Unlike a disabled or hidden widget, a button that is merely non-interactable still stops the
    // touch, so Fire underneath must not get it.
    component<Button>("HUD/Stick").interactable = false;
    tap(kFire);
    EXPECT_EQ(tally().hits, 0);
    EXPECT_EQ(tally("StickCounter").hits, 0);
}

TEST_F(Routing, ATouchOnAButtonsLabelGoesToTheButton) {
    load(scene());
    GameObject& label = object("HUD/Fire").createChild("Label");
    label.addComponent<Image>();  // stops touches, belongs to the button above it
    // An Image without a button above it in the hierarchy, like the covering panel in the cases
    // before, would swallow this tap; the label passes it up to its parent Fire.
    tap(kFire);
    EXPECT_EQ(tally().hits, 1);
}

TEST_F(Routing, HidingAHeldButtonReleasesItAndItsReleaseDoesNotClick) {
    load(scene());
    touchDown(0, kFire);
    step();
    object("HUD/Fire").setActive(false);
    // Checked before another frame runs: hiding the object must send the release at once. The
    // finger is then no longer tied to the button, so showing it again and lifting the finger
    // gives neither a second release nor a click.
    EXPECT_EQ(tally().releases, 1);
    step();
    object("HUD/Fire").setActive(true);
    touchUp(0);
    step();
    EXPECT_EQ(tally().releases, 1);
    EXPECT_EQ(tally().hits, 0);
}

TEST_F(Routing, MakingAHeldButtonNonInteractableLetsGoOfIt) {
    load(scene());
    touchDown(0, kFire);
    step();
    component<Button>("HUD/Fire").interactable = false;
    // Here the release is looked for only after a frame, unlike when the object is hidden. Setting
    // the flag back to true does not restore the hold, so lifting the finger gives no click.
    step();
    EXPECT_EQ(tally().releases, 1);
    component<Button>("HUD/Fire").interactable = true;
    touchUp(0);
    step();
    EXPECT_EQ(tally().hits, 0);
}

TEST_F(Routing, DraggingASliderSetsItsValue) {
    load(scene());
    Slider& slider = component<Slider>("HUD/Volume");
    // The slider spans x 440..840.
    touchDown(0, {540, 360});
    step();
    // (540 - 440) / 400 is 0.25 of the way along, which in 0..10 is 2.5.
    EXPECT_NEAR(slider.value(), 2.5f, 1e-4);
    EXPECT_TRUE(slider.isPressed());
    // The point is outside both the slider and the screen, but the finger that pressed the slider
    // goes on dragging it.
    Input::instance().touchMove(0, {2000, 900});  // past the end: the maximum
    step();
    EXPECT_NEAR(slider.value(), 10.0f, 1e-4);
    touchUp(0);
    step();
    EXPECT_FALSE(slider.isPressed());
    slider.interactable = false;
    // 440 is the left end and would set the value to 0 if the slider still took touches, so an
    // unchanged 10 shows that it does not.
    tap({440, 360});
    EXPECT_NEAR(slider.value(), 10.0f, 1e-4);
}

TEST_F(Routing, TheDrawListIsBackToFrontAndSkipsHiddenObjects) {
    load(scene(R"(, {"name": "Gone", "active": false, "children": [{"name": "Inner"}]})"));
    std::vector<std::string> order;
    for (const auto& d : UiSystem::drawList(*world)) order.push_back(d.object->path());
    // A parent comes before its children and siblings keep their scene order, so what is drawn
    // later lies on top. Inner is active itself but is left out because its parent is hidden.
    EXPECT_EQ(order, (std::vector<std::string>{"HUD", "HUD/Fire", "HUD/Stick", "HUD/Volume"}));
}

TEST_F(Routing, AHigherSortOrderCanvasIsOnTop) {
    load(scene());
    // A second canvas drawn over the HUD, with a full-screen panel.
    GameObject& overlay = world->createObject("Overlay");
    overlay.addComponent<Canvas>()->sortOrder = 5;
    GameObject& panel = overlay.createChild("Panel");
    auto* l = panel.addComponent<RectLayout>();
    l->anchorMin = {0, 0};
    l->anchorMax = {1, 1};
    l->sizeDelta = {0, 0};
    panel.addComponent<Image>();
    tap(kFire);
    EXPECT_EQ(tally().hits, 0);
    // The same panel now lies below the HUD, so the next tap gets through. The counter is not
    // reset in between, which is why it goes from 0 to 1.
    overlay.getComponent<Canvas>()->sortOrder = -5;
    tap(kFire);
    EXPECT_EQ(tally().hits, 1);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

class CanvasList : public UiFixture {
protected:
    std::vector<std::string> names(bool includeHidden) {
        std::vector<std::string> out;
        // The returned order is kept as it is, since the tests compare order as well as
        // membership.
        for (Canvas* c : UiSystem::canvases(*world, includeHidden)) out.push_back(c->gameObject().name);
        return out;
    }
};

TEST_F(CanvasList, RootCanvasesInSceneOrderThenSortOrderWithoutTheGoneAndTheNeverShown) {
    load(R"([
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "Inner", "components": [{"type": "Canvas"}]}]},
      {"name": "Group", "children": [
        {"name": "Hud", "components": [{"type": "Canvas"}]},
        {"name": "Later", "active": false, "components": [{"type": "Canvas"}]},
        {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 5}]}]},
      {"name": "Popup", "components": [{"type": "Canvas"}]}
    ])");
    // One frame runs before the first look at the list.
    step();
    using V = std::vector<std::string>;
    // Sort order decides first and scene order breaks ties: Top stands before Popup in the scene,
    // but its 5 puts it after the canvases at 0.
    EXPECT_EQ(names(false), (V{"Menu", "Hud", "Popup", "Top"}));  // Inner belongs to Menu
    EXPECT_EQ(names(true), (V{"Menu", "Hud", "Popup", "Top"}));   // Later has never been shown
    // Showing Later once is enough to bring it into the list, at its scene position between Hud
    // and Popup. Menu, hidden in the same step, drops out of the visible list but stays in the one
    // with hidden canvases.
    object("Group/Later").setActive(true);
    object("Menu").setActive(false);
    step();
    EXPECT_EQ(names(false), (V{"Hud", "Later", "Popup", "Top"}));
    EXPECT_EQ(names(true), (V{"Menu", "Hud", "Later", "Popup", "Top"}));  // hidden after it woke
    world->destroy(object("Popup"));
    // The destroyed canvas is looked for after a full frame, and even the list with hidden
    // canvases must have dropped it.
    step();
    EXPECT_EQ(names(true), (V{"Menu", "Hud", "Later", "Top"}));
    // Another world's canvases are not this one's.
    World other;
    // Asks with hidden canvases included, the wider of the two lists, so an empty result rules out
    // both kinds.
    EXPECT_TRUE(UiSystem::canvases(other, true).empty());
}

}  // namespace
}  // namespace engine::test
