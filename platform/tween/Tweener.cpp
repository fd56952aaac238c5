/*
 * Forwards each operation to the Tween functions, with this component's own object or the Slider
 * on it as the target. No tween state is kept here.
 */
#include "platform/tween/Tweener.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Slider.h"

namespace engine {

void Tweener::moveTo(const TweenArgs& args) { Tween::moveTo(gameObject(), args); }
void Tweener::moveFrom(const TweenArgs& args) { Tween::moveFrom(gameObject(), args); }
void Tweener::rotateTo(const TweenArgs& args) { Tween::rotateTo(gameObject(), args); }
void Tweener::scaleTo(const TweenArgs& args) { Tween::scaleTo(gameObject(), args); }

void Tweener::sliderTo(float endValue) { sliderToIn(endValue, Tween::kSliderTime); }

void Tweener::sliderToIn(float endValue, float seconds) {
    Slider* slider = getComponent<Slider>();
    if (!slider) {
        // The object's path is part of the key, so a call repeated every frame warns once, yet
        // each object is still reported.
        log::warnOnce("Tweener.slider:" + gameObject().path(),
                      "Tweener on " + gameObject().path() + ": no Slider on this object to tween");
        return;
    }
    Tween::sliderTo(*slider, endValue, seconds);
}

void Tweener::stop() {
    Tween::stop(gameObject());
    // The slider is a tween target of its own, so stopping the object alone would leave its value
    // gliding.
    if (Slider* slider = getComponent<Slider>()) Tween::stop(*slider);
}

void Tweener::awake() { TweenSystem::of(world()); }

}  // namespace engine
