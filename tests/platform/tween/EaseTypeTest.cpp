// Curves against the textbook (Penner) formulas, written out here independently of the
// library the curves come from.
#include "platform/tween/EaseType.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

using engine::EaseType;
using engine::ease;

namespace {

constexpr double kPi = std::numbers::pi;

// Four parabolas of the same steepness. Each later branch shifts t to the middle of its arc and
// adds the height of that arc's lowest point. For t = 0.8 the third branch applies: 0.8 -
// 2.25/2.75 is about -0.018, its square times 7.5625 is 0.0025, and the result is 0.94. At t = 1
// the last branch gives 0.015625 + 0.984375 = 1.
double bounceOut(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
    if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Pairs a curve with its reference formula, computed in double so that its own rounding stays far
// below the tolerance of the test.
struct Curve {
    EaseType type;
    std::function<double(double)> textbook;
};

// c3 is c1 + 1 so that the back curves end at c3 - c1 = 1. c2 is the larger overshoot used when
// the curve is squeezed into half the time.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
// These set the length of the elastic waves: with 10 * t in the sine, c4 gives one wave per 0.3 of
// t, and with 20 * t, c5 gives one per 0.225.
const double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;

// The in-out formulas switch at t = 0.5, where both halves give 0.5. The in-bounce is the
// out-bounce turned round, 1 - f(1 - t), so both rest on the same helper.
const Curve kCurves[] = {
    {EaseType::linear, [](double t) { return t; }},
    {EaseType::easeInQuad, [](double t) { return t * t; }},
    {EaseType::easeOutQuad, [](double t) { return 1 - (1 - t) * (1 - t); }},
    {EaseType::easeInOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
    {EaseType::easeInCubic, [](double t) { return t * t * t; }},
    {EaseType::easeOutCubic, [](double t) { return 1 - std::pow(1 - t, 3); }},
    {EaseType::easeInOutCubic, [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
    {EaseType::easeInQuart, [](double t) { return std::pow(t, 4); }},
    {EaseType::easeOutQuart, [](double t) { return 1 - std::pow(1 - t, 4); }},
    {EaseType::easeInOutQuart, [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
    {EaseType::easeInQuint, [](double t) { return std::pow(t, 5); }},
    {EaseType::easeOutQuint, [](double t) { return 1 - std::pow(1 - t, 5); }},
    {EaseType::easeInOutQuint, [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
    {EaseType::easeInSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {EaseType::easeOutSine, [](double t) { return std::sin(t * kPi / 2); }},
    {EaseType::easeInOutSine, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {EaseType::easeInExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }},
    {EaseType::easeOutExpo, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {EaseType::easeInOutExpo,
     [](double t) {
         // The ends are set by hand because the power never reaches zero: at t = 0 the formula
         // would leave 2^-10 / 2, about 0.0005.
         if (t == 0 || t == 1) return t;
         return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
     }},
    {EaseType::easeInCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {EaseType::easeOutCirc, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {EaseType::easeInOutCirc,
     [](double t) {
         // The branches also keep the square roots real, since 2 * t in the first half and 2 - 2 *
         // t in the second both stay within 0 to 1.
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
     }},
    {EaseType::easeInBounce, [](double t) { return 1 - bounceOut(1 - t); }},
    {EaseType::easeOutBounce, [](double t) { return bounceOut(t); }},
    {EaseType::easeInOutBounce,
     [](double t) { return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2; }},
    {EaseType::easeInBack, [](double t) { return c3 * t * t * t - c1 * t * t; }},
    {EaseType::easeOutBack, [](double t) { return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); }},
    {EaseType::easeInOutBack,
     [](double t) {
         return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
     }},
    {EaseType::easeInElastic,
     [](double t) {
         // Without this the start would be off: at t = 0 the sine is 0.5 and the formula gives
         // about -0.0005 instead of 0.
         if (t == 0 || t == 1) return t;
         return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
     }},
    {EaseType::easeOutElastic,
     [](double t) {
         // Here it is the far end that needs the exact value; the formula would give about 1.0005
         // at t = 1.
         if (t == 0 || t == 1) return t;
         return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
     }},
    {EaseType::easeInOutElastic,
     [](double t) {
         if (t == 0 || t == 1) return t;
         return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                        : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
     }},
};

TEST(EaseType, CurvesMatchTextbookAtEndsAndInside) {
    // 0.3 and 0.8 sit on different branches of every in-out and bounce curve.
    for (const Curve& curve : kCurves) {
        const std::string name(engine::easeTypeName(curve.type));
        // The ends are compared exactly, because an animation has to start and stop precisely on
        // its values. Inside, float rounding is allowed for with a tolerance of 1e-5.
        EXPECT_EQ(ease(curve.type, 0.0f), 0.0f) << name;
        EXPECT_EQ(ease(curve.type, 1.0f), 1.0f) << name;
        for (double t : {0.3, 0.8}) {
            EXPECT_NEAR(ease(curve.type, float(t)), curve.textbook(t), 1e-5) << name << " at " << t;
        }
    }
}

TEST(EaseType, EveryCurveIsCovered) {
    // Compares counts: 31 rows plus the two curves that have their own tests below. A type added
    // to the enum without a row here makes this fail.
    EXPECT_EQ(std::size(kCurves) + 2, size_t(engine::kEaseTypeCount));  // + spring, punch
}

TEST(EaseType, InputOutsideZeroToOneIsClamped) {
    for (int i = 0; i < engine::kEaseTypeCount; ++i) {
        // The cast relies on the enum values running from 0 without gaps up to kEaseTypeCount.
        const auto type = static_cast<EaseType>(i);
        EXPECT_EQ(ease(type, -0.5f), ease(type, 0.0f)) << engine::easeTypeName(type);
        EXPECT_EQ(ease(type, 1.5f), ease(type, 1.0f)) << engine::easeTypeName(type);
        // NaN counts as the start of the curve. If it came through as a result the comparison
        // would fail, as NaN equals nothing.
        EXPECT_EQ(ease(type, NAN), ease(type, 0.0f)) << engine::easeTypeName(type);
    }
}

TEST(EaseType, SpringOvershootsSlightlyAndSettles) {
    float peak = 0.0f;
    // Samples 1001 points including both ends and keeps the highest, which must lie above 1 but
    // below 1.2.
    for (int i = 0; i <= 1000; ++i) peak = std::fmax(peak, ease(EaseType::spring, i / 1000.0f));
    EXPECT_GT(peak, 1.0f);
    EXPECT_LT(peak, 1.2f);
    EXPECT_EQ(ease(EaseType::spring, 0.0f), 0.0f);
    // The spring's end is allowed a few units of float rounding, unlike the exact check used for
    // the textbook curves.
    EXPECT_FLOAT_EQ(ease(EaseType::spring, 1.0f), 1.0f);
    EXPECT_NEAR(ease(EaseType::spring, 0.95f), 1.0f, 0.02f);
}

TEST(EaseType, PunchShakesAndDiesAway) {
    EXPECT_EQ(ease(EaseType::punch, 0.0f), 0.0f);
    // Punch ends where it began, at 0 and not at 1, so it describes a shake around the start and
    // not progress towards a target.
    EXPECT_EQ(ease(EaseType::punch, 1.0f), 0.0f);
    float firstHalf = 0.0f, secondHalf = 0.0f;
    bool wentNegative = false;
    // Tracks the largest distance from zero separately for the two halves, split at t = 0.5. With
    // a first-half peak of 0.8, for example, the second half would have to stay below 0.08.
    for (int i = 1; i < 1000; ++i) {
        const float v = ease(EaseType::punch, i / 1000.0f);
        (i < 500 ? firstHalf : secondHalf) = std::fmax(i < 500 ? firstHalf : secondHalf, std::fabs(v));
        wentNegative = wentNegative || v < 0.0f;
    }
    EXPECT_GT(firstHalf, 0.5f);
    EXPECT_LT(secondHalf, firstHalf / 10.0f);
    EXPECT_TRUE(wentNegative);
    EXPECT_LT(std::fabs(ease(EaseType::punch, 0.999f)), 0.002f);  // no jump at the end
}

TEST(EaseType, ParsesDesignerNamesIgnoringCase) {
    for (int i = 0; i < engine::kEaseTypeCount; ++i) {
        const auto type = static_cast<EaseType>(i);
        // Every name the library gives out must parse back to the same type, which also rules out
        // two types sharing a name.
        EXPECT_EQ(engine::parseEaseType(engine::easeTypeName(type)), type);
    }
    struct Case { const char* text; std::optional<EaseType> expected; };
    // The match ignores case but is otherwise exact: a part of a name, an empty text or a trailing
    // space gives no type.
    const Case cases[] = {
        {"easeInOutQuad", EaseType::easeInOutQuad},
        {"EASEOUTBOUNCE", EaseType::easeOutBounce},
        {"easeinelastic", EaseType::easeInElastic},
        {"Linear", EaseType::linear},
        {"spring", EaseType::spring},
        {"Punch", EaseType::punch},
        {"", std::nullopt},
        {"easeInOut", std::nullopt},
        {"quad", std::nullopt},
        {"easeInQuad ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::parseEaseType(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
