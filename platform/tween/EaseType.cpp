// platform/tween/EaseType.cpp — curve names and the curves themselves.
//
// The Penner curves come from tweeny; spring and punch are ours.
#include "platform/tween/EaseType.h"

#include <cmath>
#include <cstdint>  // tweeny's headers use the fixed-width types without including this
#include <numbers>

#include <tweeny/tweeny.h>

namespace engine {
namespace {

// Turns designer-facing curve names into EaseType values and back, and evaluates the chosen curve
// for a tween. Both name lookups go through one table indexed by the enumerator's integer value,
// so its order must follow the enum; an entry out of place would silently select another curve.
// Evaluation first brings progress into 0..1, settles punch and the exact end points, then
// dispatches to the local spring formula or to a tweeny curve. There is no mutable state, so calls
// are independent of each other.
constexpr std::string_view kNames[kEaseTypeCount] = {
    "linear",        "spring",         "punch",
    "easeInQuad",    "easeOutQuad",    "easeInOutQuad",
    "easeInCubic",   "easeOutCubic",   "easeInOutCubic",
    "easeInQuart",   "easeOutQuart",   "easeInOutQuart",
    "easeInQuint",   "easeOutQuint",   "easeInOutQuint",
    "easeInSine",    "easeOutSine",    "easeInOutSine",
    "easeInExpo",    "easeOutExpo",    "easeInOutExpo",
    "easeInCirc",    "easeOutCirc",    "easeInOutCirc",
    "easeInBounce",  "easeOutBounce",  "easeInOutBounce",
    "easeInBack",    "easeOutBack",    "easeInOutBack",
    "easeInElastic", "easeOutElastic", "easeInOutElastic",
};

// The length test comes first because the loop indexes `b` with `a`'s bounds. Only ASCII A-Z is
// folded, independent of locale; other bytes must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A spring: rushes past the end, swings back a little and settles at 1.
float spring(float t) {
    // Needs t <= 1, since a negative base under the fractional exponent 2.2 would give NaN. At t =
    // 0.5 the sine term adds about 0.157, and (0.5 + 0.157) * 1.6 is about 1.05, already past the
    // end.
    const float pi = std::numbers::pi_v<float>;
    return (std::sin(t * pi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
           (1.0f + 1.2f * (1.0f - t));
}

// A punch: a sine with a 0.3 period whose amplitude halves every tenth of the tween.
float punch(float t) {
    // Without this the end would not be at rest: at t = 1 the formula still gives about 0.0008.
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    const float period = 0.3f;
    // The first swing is the largest: t = 0.075 is a quarter period, giving 2^-0.75, about 0.59;
    // at t = 0.225 it is about -0.21.
    return std::pow(2.0f, -10.0f * t) * std::sin(t * 2.0f * std::numbers::pi_v<float> / period);
}

template <typename Curve>
float run(const Curve& curve, float t) {
    // Interpolating from 0 to 1 makes the result the eased fraction itself.
    return curve.run(t, 0.0f, 1.0f);
}

}  // namespace

std::optional<EaseType> parseEaseType(std::string_view name) {
    for (int i = 0; i < kEaseTypeCount; ++i) {
        // The table index is the enum value, hence the plain cast.
        if (equalsIgnoreCase(name, kNames[i])) return static_cast<EaseType>(i);
    }
    return std::nullopt;
}

std::string_view easeTypeName(EaseType type) {
    const int i = static_cast<int>(type);
    // A value cast from an integer outside the enum, such as 33, reads as "linear", matching the
    // fallback in ease().
    return (i >= 0 && i < kEaseTypeCount) ? kNames[i] : std::string_view("linear");
}

float ease(EaseType type, float t) {
    // NaN counts as the start of the tween; infinities are clamped to the ends below.
    if (std::isnan(t)) t = 0.0f;
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);
    // Must precede the end checks: punch finishes at 0, and returning 1 would leave the target
    // displaced.
    if (type == EaseType::punch) return punch(t);
    // The ends are exact for every other curve: the exponential and elastic formulas only come
    // within 2^-10 of them, and a finished tween must land on its target.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;

    using E = tweeny::easing;
    // With no default, compilers can warn about an enumerator that lacks a case.
    switch (type) {
        case EaseType::linear: return t;
        case EaseType::spring: return spring(t);
        case EaseType::punch: return punch(t);
        case EaseType::easeInQuad: return run(E::quadraticIn, t);
        case EaseType::easeOutQuad: return run(E::quadraticOut, t);
        case EaseType::easeInOutQuad: return run(E::quadraticInOut, t);
        case EaseType::easeInCubic: return run(E::cubicIn, t);
        case EaseType::easeOutCubic: return run(E::cubicOut, t);
        case EaseType::easeInOutCubic: return run(E::cubicInOut, t);
        case EaseType::easeInQuart: return run(E::quarticIn, t);
        case EaseType::easeOutQuart: return run(E::quarticOut, t);
        case EaseType::easeInOutQuart: return run(E::quarticInOut, t);
        case EaseType::easeInQuint: return run(E::quinticIn, t);
        case EaseType::easeOutQuint: return run(E::quinticOut, t);
        case EaseType::easeInOutQuint: return run(E::quinticInOut, t);
        case EaseType::easeInSine: return run(E::sinusoidalIn, t);
        case EaseType::easeOutSine: return run(E::sinusoidalOut, t);
        case EaseType::easeInOutSine: return run(E::sinusoidalInOut, t);
        case EaseType::easeInExpo: return run(E::exponentialIn, t);
        case EaseType::easeOutExpo: return run(E::exponentialOut, t);
        case EaseType::easeInOutExpo: return run(E::exponentialInOut, t);
        case EaseType::easeInCirc: return run(E::circularIn, t);
        case EaseType::easeOutCirc: return run(E::circularOut, t);
        case EaseType::easeInOutCirc: return run(E::circularInOut, t);
        case EaseType::easeInBounce: return run(E::bounceIn, t);
        case EaseType::easeOutBounce: return run(E::bounceOut, t);
        case EaseType::easeInOutBounce: return run(E::bounceInOut, t);
        case EaseType::easeInBack: return run(E::backIn, t);
        case EaseType::easeOutBack: return run(E::backOut, t);
        case EaseType::easeInOutBack: return run(E::backInOut, t);
        case EaseType::easeInElastic: return run(E::elasticIn, t);
        case EaseType::easeOutElastic: return run(E::elasticOut, t);
        case EaseType::easeInOutElastic: return run(E::elasticInOut, t);
    }
    // Reached only by values outside the enum, which run linearly.
    return t;
}

}  // namespace engine
