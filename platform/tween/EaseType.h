// platform/tween/EaseType.h — the easing curves a designer can name on a tween.
//
// A curve maps linear progress t in 0..1 to eased progress. Every curve starts at 0 and ends
// at 1, except punch, which starts and ends at 0 and shakes in between (a tween of `amount`
// with punch wobbles around its start by up to `amount` and comes back to rest). Back and
// elastic overshoot outside 0..1 on the way; spring overshoots slightly and settles at 1.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class EaseType {
    linear,
    spring,
    punch,
    easeInQuad, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    easeInBounce, easeOutBounce, easeInOutBounce,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
};

inline constexpr int kEaseTypeCount = static_cast<int>(EaseType::easeInOutElastic) + 1;

// The designer's names, matched without regard to case: "easeInOutQuad", "EASEOUTBOUNCE",
// "linear", "spring", "punch". Anything else is nullopt.
std::optional<EaseType> parseEaseType(std::string_view name);
// The canonical spelling ("easeInOutQuad"), as scene files and the inspector show it.
std::string_view easeTypeName(EaseType type);

// Eased progress for linear progress t; t is clamped to 0..1 first.
float ease(EaseType type, float t);

}  // namespace engine
