#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiLayout.h"

namespace engine::test {
namespace {

// A landscape HUD designed at 1280×720: a pause button in the top-right corner, the fire
// button bottom-right, the stick bottom-left, a bar stretched along the top with a coin
// counter at its left end.
const char* kHud = R"([
  {"name": "Counter", "components": [{"type": "Tally"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    )" "%PAUSE%" R"(,
    {"name": "Fire", "components": [{"type": "RectLayout", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                     "anchoredPosition": [-40, -40], "sizeDelta": [160, 160]}]},
    {"name": "Stick", "components": [{"type": "RectLayout", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                      "anchoredPosition": [40, -40], "sizeDelta": [200, 200]}]},
    {"name": "TopBar", "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                       "sizeDelta": [-40, 60]}],
     "children": [
       {"name": "Coins", "components": [{"type": "RectLayout", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                                         "pivot": [0, 0.5], "anchoredPosition": [10, 0], "sizeDelta": [100, 40]}]}]}
  ]}
])";

std::string hud() {
    std::string s = kHud;
    s.replace(s.find("%PAUSE%"), 7,
              button("Pause", R"("anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-20, 20],
                                 "sizeDelta": [80, 80])"));
    return s;
}

class Layout : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        load(hud());
    }
    ScreenRect rectOf(const std::string& path) { return UiLayout::screenRect(object(path)).value(); }
};

TEST_F(Layout, AnchoredRectanglesFollowTheScreenEdgesFrom16By9To21By9) {
    struct Case {
        int width, height;
        const char* path;
        ScreenRect expected;
    };
    const Case cases[] = {
        // 16:9 at the reference size: scale 1.
        {1280, 720, "HUD/Pause", {{1180, 20}, {1260, 100}}},
        {1280, 720, "HUD/Fire", {{1080, 520}, {1240, 680}}},
        {1280, 720, "HUD/Stick", {{40, 480}, {240, 680}}},
        {1280, 720, "HUD/TopBar", {{20, 0}, {1260, 60}}},
        {1280, 720, "HUD/TopBar/Coins", {{30, 10}, {130, 50}}},
        // 20:9 phone: the height rules, scale 1.5; corners stay in the corners.
        {2400, 1080, "HUD/Pause", {{2250, 30}, {2370, 150}}},
        {2400, 1080, "HUD/Fire", {{2100, 780}, {2340, 1020}}},
        {2400, 1080, "HUD/Stick", {{60, 720}, {360, 1020}}},
        {2400, 1080, "HUD/TopBar", {{30, 0}, {2370, 90}}},
        {2400, 1080, "HUD/TopBar/Coins", {{45, 15}, {195, 75}}},
    };
    for (const auto& c : cases) {
        Screen::setSize(c.width, c.height);
        const ScreenRect r = rectOf(c.path);
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3) << c.path << " at " << c.width;
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3) << c.path << " at " << c.width;
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3) << c.path << " at " << c.width;
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3) << c.path << " at " << c.width;
    }
}

TEST_F(Layout, ScaleFactorFollowsTheMatchSetting) {
    Canvas& canvas = component<Canvas>("HUD");
    Screen::setSize(2400, 1080);
    EXPECT_NEAR(canvas.scaleFactor(), 1.5f, 1e-5);  // height
    canvas.matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(canvas.scaleFactor(), 2400.0f / 1280.0f, 1e-5);
    canvas.matchWidthOrHeight = 0.5f;  // geometric blend
    EXPECT_NEAR(canvas.scaleFactor(), std::sqrt(1.5f * 2400.0f / 1280.0f), 1e-5);
}

TEST_F(Layout, TouchesHitTheButtonWhereverTheScreenPutsIt) {
    struct Case {
        int width, height;
        glm::vec2 point;
        int hits;
    };
    const Case cases[] = {
        {1280, 720, {1220, 60}, 1},   // on the pause button
        {1280, 720, {1179, 60}, 0},   // just left of it
        {1280, 720, {2300, 90}, 0},   // where it is on the wide screen: off this screen
        {2400, 1080, {2300, 90}, 1},
        {2400, 1080, {1220, 60}, 0},  // where it was at 1280×720: empty top bar now
        {2400, 1080, {2369, 149}, 1},  // bottom-right corner pixel
        {2400, 1080, {2370, 150}, 0},  // the corner itself belongs to the neighbour
    };
    int expected = 0;
    for (const auto& c : cases) {
        Screen::setSize(c.width, c.height);
        tap(c.point);
        expected += c.hits;
        EXPECT_EQ(tally().hits, expected) << c.point.x << "," << c.point.y << " at " << c.width;
    }
}

TEST_F(Layout, TransformHoldsThePivotInScreenPixels) {
    Screen::setSize(2400, 1080);
    step();  // laid out before rendering
    const Vec3 p = object("HUD/Pause").transform().position();
    EXPECT_NEAR(p.x, 2370, 1e-3);
    EXPECT_NEAR(p.y, 30, 1e-3);
    const Vec3 coins = object("HUD/TopBar/Coins").transform().position();
    EXPECT_NEAR(coins.x, 45, 1e-3);
    EXPECT_NEAR(coins.y, 45, 1e-3);
}

TEST_F(Layout, AWidgetMovedOntoAMarkerStaysThereAndTakesTouchesThere) {
    // The refuse button jumps between two marker positions, as the mission board does.
    step();
    GameObject& pause = object("HUD/Pause");
    GameObject& marker = object("HUD/TopBar/Coins");
    pause.transform().setPosition(marker.transform().position());
    const glm::vec2 target = UiLayout::screenPosition(marker).value();
    EXPECT_NEAR(UiLayout::screenPosition(pause)->x, target.x, 1e-3);
    EXPECT_NEAR(UiLayout::screenPosition(pause)->y, target.y, 1e-3);
    step();  // the next layout keeps it there
    EXPECT_NEAR(UiLayout::screenPosition(pause)->x, target.x, 1e-3);
    // Pivot (1, 0) of an 80×80 button at the marker's pivot (30, 30): it spans x -50..30.
    tap({10, 50});
    EXPECT_EQ(tally().hits, 1);

    // The same through the layout's own operation, onto a marker with a different parent.
    component<RectLayout>("HUD/Pause").moveTo(Ref<GameObject>(sharedOf(object("HUD/Stick"))));
    const glm::vec2 stick = UiLayout::screenPosition(object("HUD/Stick")).value();
    EXPECT_NEAR(UiLayout::screenPosition(pause)->x, stick.x, 1e-3);
    EXPECT_NEAR(UiLayout::screenPosition(pause)->y, stick.y, 1e-3);
}

TEST_F(Layout, ScaleOfATransformScalesTheWidgetAndItsChildrenAboutItsPivot) {
    GameObject& bar = object("HUD/TopBar");
    bar.transform().localScale = Vec3(0.5f, 0.5f, 1.0f);
    // Bar pivot (640, 0): the bar spans 20..1260 × 0..60 unscaled.
    const ScreenRect b = rectOf("HUD/TopBar");
    EXPECT_NEAR(b.min.x, 330, 1e-3);
    EXPECT_NEAR(b.max.x, 950, 1e-3);
    EXPECT_NEAR(b.max.y, 30, 1e-3);
    const ScreenRect c = rectOf("HUD/TopBar/Coins");
    EXPECT_NEAR(c.min.x, 640 + (30 - 640) * 0.5f, 1e-3);
    EXPECT_NEAR(c.width(), 50, 1e-3);
    EXPECT_NEAR(c.min.y, 5, 1e-3);
}

TEST_F(Layout, ObjectsOutsideACanvasHaveNoScreenRectangle) {
    GameObject& loose = world->createObject("Loose");
    loose.addComponent<RectLayout>();
    EXPECT_FALSE(UiLayout::screenRect(loose).has_value());
    EXPECT_EQ(loose.getComponent<RectLayout>()->screenRect(), ScreenRect{});
    log::clearCaptured();
    loose.getComponent<RectLayout>()->setScreenPosition({10, 10});
    EXPECT_TRUE(logged("is not below a canvas"));
}

}  // namespace
}  // namespace engine::test
