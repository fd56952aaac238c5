// platform/tween/Tween.h — animating scene objects and sliders from game code.
//
//   Tween::moveTo(door, TweenArgs().set("position", Vec3(0, 0, 2)).set("time", 0.8f));
//   Tween::rotateTo(sign, TweenArgs().set("y", 90).set("time", 1).set("speed", 0)
//                             .set("loopType", LoopType::pingPong));
//   Tween::sliderTo(speedBar, 7.0f);   // 0.5 s, easeOutQuad, no snapping
// The arguments each kind takes, and the time/speed rule, are in TweenRequest.h; how tweens
// run, combine and end is in TweenSystem.h. Tweens run on game time.
// Arguments that cannot be used (an argument without a name, an unknown key, a wrong value)
// start nothing, return false and are reported once per object and reason.
#pragma once

#include <cstddef>

#include "platform/tween/TweenArgs.h"
#include "platform/tween/TweenRequest.h"

namespace engine {

class GameObject;
class Slider;

class Tween {
public:
    // A slider's value glides with this curve unless told otherwise.
    static constexpr EaseType kSliderEase = EaseType::easeOutQuad;
    static constexpr float kSliderTime = 0.5f;

    static bool moveTo(GameObject& target, const TweenArgs& args);
    // Puts the target at the given position now and brings it back to where it is.
    static bool moveFrom(GameObject& target, const TweenArgs& args);
    static bool rotateTo(GameObject& target, const TweenArgs& args);
    static bool scaleTo(GameObject& target, const TweenArgs& args);
    static bool start(TweenKind kind, GameObject& target, const TweenArgs& args);

    // The slider's value to `endValue` over `duration` seconds; with snapping the value moves
    // in whole numbers.
    static void sliderTo(Slider& slider, float endValue, float duration = kSliderTime, bool snapping = false);

    // Ends the target's transform tweens (or the slider's tween) where they are.
    static void stop(GameObject& target);
    static void stop(Slider& slider);
    // Tweens running (or waiting out their delay) on the target.
    static size_t count(const GameObject& target);
    static size_t count(const Slider& slider);
};

}  // namespace engine
