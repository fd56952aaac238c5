/*
 * Static entry points that turn game calls into requests for the tween system of the target's
 * world. Object tweens pass through start, which parses the arguments before anything is handed
 * over, while sliderTo fills in a request itself. Nothing about a running tween is kept here: stop
 * and count look the world's system up again on each call.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Slider.h"

namespace engine {
namespace {

// An object without a world of its own falls back on the current one, which may be null too, so
// callers check the result.
World* worldOf(const GameObject& o) { return o.world() ? o.world() : World::current(); }

}  // namespace

bool Tween::start(TweenKind kind, GameObject& target, const TweenArgs& args) {
    if (kind == TweenKind::SliderTo || target.isDestroyed()) return false;
    World* world = worldOf(target);
    if (!world) return false;
    std::string error;
    auto request = TweenRequest::parse(kind, args, error);
    if (!request) {
        const std::string where = target.path();
        // The first string is the once-only key: kind, object path and reason, so a different
        // mistake on the same object is still logged.
        log::warnOnce(std::string("tween:") + tweenKindName(kind) + ":" + where + ":" + error,
                      std::string("tween ") + tweenKindName(kind) + " on " + where + ": " + error + "; not started");
        return false;
    }
    TweenSystem::of(*world).start(target, *request);
    return true;
}

bool Tween::moveTo(GameObject& target, const TweenArgs& args) { return start(TweenKind::MoveTo, target, args); }
bool Tween::moveFrom(GameObject& target, const TweenArgs& args) { return start(TweenKind::MoveFrom, target, args); }
bool Tween::rotateTo(GameObject& target, const TweenArgs& args) { return start(TweenKind::RotateTo, target, args); }
bool Tween::scaleTo(GameObject& target, const TweenArgs& args) { return start(TweenKind::ScaleTo, target, args); }

void Tween::sliderTo(Slider& slider, float endValue, float duration, bool snapping) {
    if (slider.isDestroyed() || !std::isfinite(endValue)) return;
    World* world = worldOf(slider.gameObject());
    if (!world) return;
    TweenRequest r;
    r.kind = TweenKind::SliderTo;
    r.axes[0] = endValue;
    // Infinite, NaN, zero and negative durations all become 0, which puts the slider at its end
    // value on the tween's first step.
    r.time = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    r.ease = kSliderEase;
    r.snapping = snapping;
    TweenSystem::of(*world).startSlider(slider, r);
}

void Tween::stop(GameObject& target) {
    // find, unlike of, does not create a system for a world that has none.
    if (World* w = worldOf(target))
        if (TweenSystem* s = TweenSystem::find(*w)) s->stop(target);
}

void Tween::stop(Slider& slider) {
    if (World* w = worldOf(slider.gameObject()))
        if (TweenSystem* s = TweenSystem::find(*w)) s->stop(slider);
}

size_t Tween::count(const GameObject& target) {
    World* w = worldOf(target);
    TweenSystem* s = w ? TweenSystem::find(*w) : nullptr;
    return s ? s->count(target) : 0;
}

size_t Tween::count(const Slider& slider) {
    World* w = worldOf(slider.gameObject());
    TweenSystem* s = w ? TweenSystem::find(*w) : nullptr;
    return s ? s->count(slider) : 0;
}

}  // namespace engine
