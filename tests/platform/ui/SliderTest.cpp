/*
 * Checks that a slider keeps its value inside its range, reports real changes and moves its fill
 * and knob to match. SetUp builds one HUD scene whose slider calls a counter through its binding,
 * then runs one frame, so each test starts from value 75 in 0..100. The tests change the value or
 * the range in code or through the reflected fields, without touches, and read back the value, the
 * call count or the child layouts.
 */
#include "UiFixture.h"

#include <cmath>
#include <limits>

#include "platform/ui/RectLayout.h"
#include "platform/ui/Slider.h"

namespace engine::test {
namespace {

class SliderTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Knob is given no anchors here, so the 0.2 that a later test reads on it has to come from
        // the slider.
        load(R"([
          {"name": "Counter", "components": [{"type": "Tally"}]},
          {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"name": "Health", "components": [
              {"type": "RectLayout", "sizeDelta": [300, 30]},
              {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 75, "fillRect": "HUD/Health/Fill",
               "handleRect": "HUD/Health/Knob",
               "onValueChanged": [{"target": "Counter", "call": "Tally.hit"}]}],
             "children": [
               {"name": "Fill", "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
               {"name": "Knob", "components": [{"type": "RectLayout", "sizeDelta": [20, 40]}]}]}]}
        ])");
        step();
    }
    Slider& slider() { return component<Slider>("HUD/Health"); }
};

TEST_F(SliderTest, ValuesAreClampedToTheRange) {
    struct Case {
        float min, max, set, expected;
    };
    const Case cases[] = {
        {0, 100, 42, 42},
        {0, 100, -0.02f, 0},   // the countdown's last frame
        {0, 100, -35, 0},      // health below zero
        {0, 100, 250, 100},
        {0, 100, 100, 100},
        {10, 20, 5, 10},
        {-5, 5, -7, -5},
        {20, 10, 15, 15},      // upside-down range counts from the smaller end
        {20, 10, 25, 20},
        {3, 3, 7, 3},
    };
    for (const auto& c : cases) {
        slider().setMinValue(std::min(c.min, 0.0f) - 1000);  // wide first, so the order of the sets cannot matter
        slider().setMaxValue(c.max);
        slider().setMinValue(c.min);
        slider().setValue(c.set);
        EXPECT_FLOAT_EQ(slider().value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST_F(SliderTest, ChangingTheRangePullsTheValueInside) {
    slider().setValue(90);
    slider().setMaxValue(60);  // the health bar gets a new maximum
    EXPECT_FLOAT_EQ(slider().value(), 60);
    slider().setMaxValue(200);  // widening does not bring the old value back
    EXPECT_FLOAT_EQ(slider().value(), 60);
    slider().setMinValue(80);
    EXPECT_FLOAT_EQ(slider().value(), 80);
    // NaN compares false with everything, so a clamp made of plain comparisons could let it
    // through; the set has to leave the old 80 in place.
    slider().setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider().value(), 80);
}

TEST_F(SliderTest, ValueChangedIsCalledForRealChangesOnlyAndNotWhileLoading) {
    EXPECT_EQ(tally().hits, 0);  // the scene's "value": 75 was set while building
    slider().setValue(50);
    EXPECT_EQ(tally().hits, 1);
    slider().setValue(50);
    EXPECT_EQ(tally().hits, 1);
    // -10 is clamped to 0, a real change from 50, so the count goes to 2. -20 is clamped to the
    // same 0 and adds nothing: what counts is the clamped value, not the requested one.
    slider().setValue(-10);
    slider().setValue(-20);  // still the minimum: no change
    EXPECT_EQ(tally().hits, 2);
    object("HUD/Health").setActive(false);
    slider().setValue(30);  // hidden: changes silently
    EXPECT_EQ(tally().hits, 2);
    EXPECT_FLOAT_EQ(slider().value(), 30);
}

TEST_F(SliderTest, FillAndKnobFollowTheValue) {
    EXPECT_FLOAT_EQ(component<RectLayout>("HUD/Health/Fill").anchorMax.x, 0.75f);
    slider().setValue(20);
    // No frame runs between the set and these reads, so the anchors must already have moved: 20 in
    // 0..100 is 0.2, which on screen is 490 + 0.2 × 300 = 550.
    EXPECT_FLOAT_EQ(component<RectLayout>("HUD/Health/Fill").anchorMax.x, 0.2f);
    EXPECT_FLOAT_EQ(component<RectLayout>("HUD/Health/Knob").anchorMin.x, 0.2f);
    // The slider spans x 490..790: the fill covers its left fifth.
    const ScreenRect fill = component<RectLayout>("HUD/Health/Fill").screenRect();
    EXPECT_NEAR(fill.min.x, 490, 1e-3);
    EXPECT_NEAR(fill.max.x, 550, 1e-3);
    EXPECT_NEAR(component<RectLayout>("HUD/Health/Knob").screenPosition().x, 550, 1e-3);
}

TEST_F(SliderTest, TheScriptFormSetsThroughTheClamp) {
    // `set HUD/Health Slider.value -5` goes through the field's setter.
    const TypeInfo& type = slider().typeInfo();
    LoadContext ctx;
    std::vector<std::string> errors;
    ctx.errors = &errors;
    // Loading through the field has to act like setValue: -5 is stored as 0, and once the maximum
    // is 30, 31.5 is stored as 30.
    ASSERT_TRUE(type.field("value")->load(type.self(&slider()), Json(-5), ctx));
    EXPECT_EQ(type.field("value")->print(type.self(&slider())), "0");
    ASSERT_TRUE(type.field("maxValue")->load(type.self(&slider()), Json(30), ctx));
    ASSERT_TRUE(type.field("value")->load(type.self(&slider()), Json(31.5), ctx));
    EXPECT_EQ(type.field("value")->print(type.self(&slider())), "30");
}

}  // namespace
}  // namespace engine::test
