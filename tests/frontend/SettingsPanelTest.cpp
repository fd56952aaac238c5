// The settings panel as a player meets it in the showroom: opened by its control, changed by
// dragging its bars and tapping its buttons with a finger, stored and applied at once, and
// found the same after a restart; every control big enough for a thumb on a phone. And the
// on-screen controls' layout it sets: scaled from their corners, mirrored with their order kept,
// and never so big that the two corners' controls meet.
#include <gtest/gtest.h>

#include <string>

#include "frontend/ControlsLayout.h"
#include "frontend/SettingsPanel.h"
#include "platform/audio/AudioMixer.h"
#include "platform/kit/WalkCamera.h"
#include "platform/input/Input.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiSystem.h"
#include "state/GameSettings.h"
#include "tests/frontend/FrontendFixture.h"

namespace frontend::test {
namespace {

const std::string kBox = "Menu/Settings/Box/";

class SettingsPanelTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        releaseInput();
    }
    void TearDown() override {
        releaseInput();
        engine::Screen::setSize(1280, 720);
        engine::RenderQuality::setLevel(engine::GraphicsQuality::Medium);
        FrontendFixture::TearDown();
    }
    static void releaseInput() {
        engine::UiSystem::instance().releaseAll();
        engine::Input::instance().releaseAll();
        engine::Input::instance().beginFrame();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine::Input::instance().beginFrame();
            world->frame(1.0f / 60.0f);
        }
    }
    engine::ScreenRect rectOf(const std::string& path) { return component<engine::RectLayout>(path).screenRect(); }
    void tap(const std::string& path) {
        engine::Input::instance().touchDown(0, rectOf(path).center());
        step();
        engine::Input::instance().touchUp(0);
        step();
    }
    // A finger put down in the bar's middle and dragged to `fraction` of its length.
    void drag(const std::string& path, float fraction) {
        const engine::ScreenRect r = rectOf(path);
        engine::Input::instance().touchDown(0, r.center());
        step();
        engine::Input::instance().touchMove(0, {r.min.x + fraction * r.width(), r.center().y});
        step();
        engine::Input::instance().touchUp(0);
        step();
    }
    std::string label(const std::string& control) { return shownText(kBox + control + "/Label"); }
};

TEST_F(SettingsPanelTest, ChangesByTouchAreStoredAppliedAtOnceAndBackAfterARestart) {
    open("MainMenu");
    EXPECT_FALSE(shown("Menu/Settings"));
    tap("Menu/SettingsButton");
    ASSERT_TRUE(shown("Menu/Settings"));
    EXPECT_EQ(label("Sound"), "Sound  80 %");
    EXPECT_EQ(label("Music"), "Music  60 %");

    drag(kBox + "Sound", 0.25f);
    EXPECT_NEAR(GameSettings::SoundVolume(), 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(engine::AudioMixer::busVolume(engine::AudioBus::Effects), GameSettings::SoundVolume()) << "heard at once";
    EXPECT_EQ(label("Sound"), "Sound  25 %");
    EXPECT_FLOAT_EQ(engine::AudioMixer::busVolume(engine::AudioBus::Music), 0.6f) << "the music has its own volume";
    drag(kBox + "Music", 0.0f);
    EXPECT_FLOAT_EQ(GameSettings::MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioMixer::busVolume(engine::AudioBus::Music), 0.0f);
    drag(kBox + "ControlSize", 1.0f);
    EXPECT_FLOAT_EQ(GameSettings::ControlSize(), GameSettings::kMaxControlSize);
    drag(kBox + "Camera", 0.5f);
    EXPECT_NEAR(GameSettings::CameraSensitivity(), 1.375f, 0.05f);
    EXPECT_FLOAT_EQ(engine::WalkCamera::playerSensitivity(), GameSettings::CameraSensitivity()) << "not applied";

    const engine::Color chosen = component<SettingsPanel>("Menu").chosenColor;
    struct Quality {
        const char* button;
        engine::GraphicsQuality level;
    };
    for (const Quality q : {Quality{"Low", engine::GraphicsQuality::Low}, Quality{"High", engine::GraphicsQuality::High}}) {
        tap(kBox + q.button);
        EXPECT_EQ(GameSettings::GraphicsQuality(), static_cast<int>(q.level)) << q.button;
        EXPECT_EQ(engine::RenderQuality::level(), q.level) << q.button << " drawn from the next frame";
        for (const char* b : {"Low", "Medium", "High"})
            EXPECT_EQ(component<engine::Image>(kBox + b).color == chosen, std::string(b) == q.button) << b;
    }
    tap(kBox + "LeftHanded");
    EXPECT_TRUE(GameSettings::LeftHanded());
    EXPECT_EQ(label("LeftHanded"), "Left-handed: On");
    tap(kBox + "Done");
    EXPECT_FALSE(shown("Menu/Settings"));

    // A restart: a fresh store from the same file, the process-wide levels back at their start.
    engine::RenderQuality::setLevel(engine::GraphicsQuality::Medium);
    engine::AudioMixer::setSoundVolume(1.0f);
    engine::AudioMixer::setBusVolume(engine::AudioBus::Music, 1.0f);
    openStore();
    open("MainMenu");
    EXPECT_EQ(engine::RenderQuality::level(), engine::GraphicsQuality::High);
    EXPECT_NEAR(engine::AudioMixer::busVolume(engine::AudioBus::Effects), 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(engine::AudioMixer::busVolume(engine::AudioBus::Music), 0.0f);
    tap("Menu/SettingsButton");
    EXPECT_EQ(label("Sound"), "Sound  25 %");
    EXPECT_EQ(label("Music"), "Music  0 %");
    EXPECT_EQ(label("ControlSize"), "Control size  150 %");
    EXPECT_EQ(label("LeftHanded"), "Left-handed: On");
    EXPECT_NEAR(component<engine::Slider>(kBox + "Camera").value(), GameSettings::CameraSensitivity(), 1e-6f);
    EXPECT_EQ(component<engine::Image>(kBox + "High").color, chosen);
}

TEST_F(SettingsPanelTest, EveryControlTakesAThumbOnAPhone) {
    engine::Screen::setSize(2400, 1080);
    open("MainMenu");
    tap("Menu/SettingsButton");
    ASSERT_TRUE(shown("Menu/Settings"));
    for (const char* c : {"Sound", "Music", "Camera", "Low", "Medium", "High", "ControlSize", "LeftHanded", "Done"}) {
        const engine::ScreenRect r = rectOf(kBox + c);
        EXPECT_GE(r.height(), 165.0f) << c;
        EXPECT_GE(r.width(), 165.0f) << c;
        EXPECT_GE(r.min.x, 0.0f) << c;
        EXPECT_LE(r.max.x, 2400.0f) << c;
    }
    EXPECT_GE(rectOf("Menu/SettingsButton").height(), 165.0f);
}

// A canvas of 1280 x 720 reference pixels matched by height with a stick and two steering
// buttons in the bottom-left corner, two controls in the bottom-right one and a door control
// above them, higher than anything on the left.
class ControlsLayoutTest : public SettingsPanelTest {
protected:
    void loadControls() {
        auto control = [](const char* name, float anchorX, float x, float width, float y = -120) {
            return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectLayout", "anchorMin": [)" +
                   std::to_string(anchorX) + R"(, 1], "anchorMax": [)" + std::to_string(anchorX) +
                   R"(, 1], "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) +
                   R"(], "sizeDelta": [)" + std::to_string(width) + R"(, 150]}]})";
        };
        load(R"([{"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                  "matchWidthOrHeight": 1}], "children": [
                  {"name": "Controls", "components": [
                     {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     {"type": "ControlsLayout", "swapWhenMirrored": ["HUD/Controls/Left", "HUD/Controls/Right"]}],
                   "children": [)" +
             control("Stick", 0, 200, 300) + "," + control("Left", 0, 440, 130) + "," + control("Right", 0, 590, 130) +
             "," + control("Gas", 1, -100, 140) + "," + control("Jump", 1, -420, 140) + "," +
             control("Door", 1, -700, 140, -420) + "]}]}]");
        step();
    }
    ControlsLayout& layout() { return component<ControlsLayout>("HUD/Controls"); }
    engine::ScreenRect at(const char* control) { return rectOf(std::string("HUD/Controls/") + control); }
};

TEST_F(ControlsLayoutTest, SizeGrowsTheControlsFromTheirCornersAndMirroringKeepsTheirOrder) {
    engine::Screen::setSize(2400, 1080);  // 1600 x 720 reference pixels
    loadControls();
    const float units = 1.5f;
    const engine::ScreenRect stick = at("Stick");
    layout().Apply(1.2f, false);
    step();
    EXPECT_FLOAT_EQ(layout().size(), 1.2f);
    EXPECT_NEAR(at("Stick").width(), stick.width() * 1.2f, 0.5f);
    EXPECT_NEAR(at("Stick").center().x, 200 * 1.2f * units, 0.5f) << "its distance from the corner grows alike";
    EXPECT_NEAR(at("Stick").center().y, 1080 - 120 * 1.2f * units, 0.5f);

    layout().Apply(1.2f, true);
    step();
    EXPECT_NEAR(at("Stick").center().x, 2400 - 200 * 1.2f * units, 0.5f) << "the stick under the right thumb";
    EXPECT_NEAR(at("Gas").center().x, 100 * 1.2f * units, 0.5f) << "the pedal under the left";
    EXPECT_LT(at("Left").center().x, at("Right").center().x) << "< still left of >";
    EXPECT_GT(at("Left").min.x, 1200.0f);
    EXPECT_LE(at("Right").max.x, at("Stick").min.x + 1.0f) << "the steering buttons stay clear of the stick";

    layout().Apply(1.0f, false);
    step();
    EXPECT_EQ(at("Stick"), stick) << "back where the scene put it";
}

TEST_F(ControlsLayoutTest, ASizeTooBigForTheScreenIsHeldWhereTheCornersStayApart) {
    struct Case {
        int width, height;
        float asked;
    };
    for (const Case c : {Case{2400, 1080, 1.5f}, Case{1280, 720, 1.5f}, Case{1280, 720, 1.05f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.asked));
        engine::Screen::setSize(c.width, c.height);
        loadControls();
        for (bool mirrored : {false, true}) {
            layout().Apply(c.asked, mirrored);
            step();
            EXPECT_LE(layout().size(), c.asked);
            EXPECT_GE(layout().size(), 1.0f);
            const float units = static_cast<float>(c.height) / 720.0f;
            // The two corners' inner edges, on the screen.
            const engine::ScreenRect a = mirrored ? at("Jump") : at("Right");
            const engine::ScreenRect b = mirrored ? at("Left") : at("Jump");
            EXPECT_GE(b.min.x - a.max.x, 30.0f * units - 1.0f) << (mirrored ? "mirrored" : "");
            if (c.asked == 1.05f) {
                EXPECT_FLOAT_EQ(layout().size(), 1.05f) << "a size that fits is kept";
            }
        }
    }
    // The door control reaches in farthest, but above the left corner's controls: it holds
    // nothing back (held by it, 1.3 would not fit the phone).
    engine::Screen::setSize(2400, 1080);
    loadControls();
    layout().Apply(1.3f, true);
    step();
    EXPECT_FLOAT_EQ(layout().size(), 1.3f);
    // The screen turns narrower under a laid-out size: the controls are laid out again to fit.
    engine::Screen::setSize(2400, 1080);
    loadControls();
    layout().Apply(1.3f, false);
    step();
    EXPECT_FLOAT_EQ(layout().size(), 1.3f);
    engine::Screen::setSize(1280, 720);
    step();
    EXPECT_LT(layout().size(), 1.3f);
    EXPECT_GE(at("Jump").min.x - at("Right").max.x, 29.0f);
}

}  // namespace
}  // namespace frontend::test
