// platform/tween/Tweener.h — the tween facility for scene data and scripts.
//
// Put on the object to animate; its operations tween that object (or the slider on it):
//   { "target": "Sign", "call": "Tweener.rotateTo", "arg": {"y": 90, "time": 1, "easeType": "easeOutBack"} }
//   call Sign Tweener.moveTo "{\"position\": [0, 2, 0], \"time\": 1.5}"
// The arguments are those of Tween.h, as a JSON object or a flat key, value list.
#pragma once

#include "platform/core/Component.h"
#include "platform/tween/TweenArgs.h"

namespace engine {

class Tweener : public Component {
public:
    void moveTo(const TweenArgs& args);
    void moveFrom(const TweenArgs& args);
    void rotateTo(const TweenArgs& args);
    void scaleTo(const TweenArgs& args);
    // The Slider on this object to `endValue` in 0.5 s (or in `seconds`).
    void sliderTo(float endValue);
    void sliderToIn(float endValue, float seconds);
    // Ends every tween on this object (and its slider's) where it is.
    void stop();

    // Made here so the first tween never has to hook into a frame already running.
    void awake() override;
};
REFLECT(Tweener, OPERATION(moveTo), OPERATION(moveFrom), OPERATION(rotateTo), OPERATION(scaleTo), OPERATION(sliderTo),
        OPERATION(sliderToIn), OPERATION(stop))

}  // namespace engine
