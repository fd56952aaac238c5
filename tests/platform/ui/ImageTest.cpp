/*
 * Checks an image's fill, its scene form and the colour it draws with, on a HUD holding a
 * half-filled bar and a button. Each test loads that HUD afresh through the fixture. Fill and
 * colour are read directly from the components, while touches need a frame to reach the button.
 */
#include "UiFixture.h"

#include <limits>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace engine::test {
namespace {

class ImageTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        load(R"([{"name": "Counter", "components": [{"type": "Tally"}]},
                 {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
                   {"name": "Loading", "components": [{"type": "RectLayout", "sizeDelta": [400, 20]},
                     {"type": "Image", "sprite": "rounded", "color": "#20C040", "fillAmount": 0.5}]},
                   )" + button("Ok", R"("sizeDelta": [100, 50], "anchoredPosition": [0, 200])") + R"(]}])");
    }
    Image& bar() { return component<Image>("HUD/Loading"); }
};

TEST_F(ImageTest, FillAmountIsClampedToZeroToOne) {
    struct Case {
        float set, expected;
    };
    const Case cases[] = {{0.3f, 0.3f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.5f, 0.0f}, {1.7f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 1.0f}};  // NaN: unchanged
    for (const auto& c : cases) {
        // Starts from a value that no case expects, so a setter that did nothing would be noticed.
        // NaN starts from 1 instead and has to leave it there.
        if (!std::isnan(c.set)) bar().setFillAmount(0.6f);
        if (std::isnan(c.set)) bar().setFillAmount(1.0f);
        bar().setFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar().fillAmount(), c.expected) << c.set;
    }
}

TEST_F(ImageTest, TheFilledPartGrowsFromTheLeft) {
    // 400 wide, centred: x 440..840.
    EXPECT_NEAR(bar().filledRect().min.x, 440, 1e-3);
    // Half of 400 is 200, so the right edge lies at 440 + 200 = 640; a quarter puts it at 540.
    EXPECT_NEAR(bar().filledRect().max.x, 640, 1e-3);
    bar().setFillAmount(0.25f);
    EXPECT_NEAR(bar().filledRect().max.x, 540, 1e-3);
    EXPECT_EQ(bar().filledRect().min, bar().screenRect().min);
    EXPECT_EQ(bar().filledRect().max.y, bar().screenRect().max.y);
}

TEST_F(ImageTest, SceneFormAndSprite) {
    EXPECT_EQ(bar().sprite.name, "rounded");
    ASSERT_NE(bar().spriteData(), nullptr);
    EXPECT_EQ(bar().spriteData()->border, 16);
    EXPECT_NEAR(bar().color.g, 0xC0 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(bar().fillAmount(), 0.5f);
}

TEST_F(ImageTest, AButtonsImageShowsItsPressedAndDisabledLook) {
    Image& look = component<Image>("HUD/Ok");
    Button& ok = component<Button>("HUD/Ok");
    EXPECT_EQ(look.drawColor(), Color::white());
    // The centre of the Ok button: 200 below the middle of the screen, 360 + 200 = 560.
    touchDown(0, {640, 560});
    step();
    ASSERT_TRUE(ok.pressed());
    EXPECT_EQ(look.drawColor(), ok.pressedColor);
    touchUp(0);
    step();
    // The disabled colour shows without another step, because drawColor() looks at the button when
    // asked.
    ok.interactable = false;
    EXPECT_EQ(look.drawColor(), ok.disabledColor);
}

}  // namespace
}  // namespace engine::test
