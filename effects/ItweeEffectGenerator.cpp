/*
 * Waits out the start delay in a routine, settles which object to animate, then turns each chosen
 * effect into a tween call with its own argument set. The effect slots are read only after the
 * wait, so changes made to the fields during it still count. startEffect holds the mapping from
 * effect to tween and changes nothing in the component.
 */
#include "effects/ItweeEffectGenerator.h"

#include "platform/audio/AudioSource.h"
#include "platform/tween/Tween.h"

void ItweeEffectGenerator::start() { startRoutine("StartEffects", StartEffects()); }

engine::Routine ItweeEffectGenerator::StartEffects() {
    co_await engine::WaitForSeconds(startDelayDuration);
    // With no target set, the component animates the object it sits on.
    if (!target) target = engine::refTo(&gameObject());
    engine::GameObject* on = target.get();
    if (!on) co_return;
    // The sound belongs to the first slot: with effectType1 at None nothing is played, even if
    // slots 2 and 3 start tweens.
    if (effectType1 != TweenEffect::None) {
        startEffect(effectType1, *on);
        // The sound gets the same delay as the tween so that the two stay together. This delay
        // comes on top of startDelayDuration: 2 and 0.5 put the sound 2.5 seconds after the
        // routine began.
        if (engine::AudioSource* sound = getComponent<engine::AudioSource>()) sound->playDelayed(delay);
    }
    for (TweenEffect effect : {effectType2, effectType3})
        if (effect != TweenEffect::None && effect != TweenEffect::MoveFrom) startEffect(effect, *on);
}

void ItweeEffectGenerator::startEffect(TweenEffect effect, engine::GameObject& on) const {
    using engine::Tween;
    using engine::TweenArgs;
    switch (effect) {
        case TweenEffect::MoveTo:
        case TweenEffect::MoveFrom: {
            // Both moves share one argument set; movePosition is the end point for moveTo and the
            // starting point for moveFrom.
            TweenArgs args = TweenArgs()
                                 .set("position", movePosition)
                                 .set("time", time)
                                 .set("easeType", easeType)
                                 .set("loopType", looptype)
                                 .set("delay", delay)
                                 .set("isLocal", isLocal);
            if (effect == TweenEffect::MoveTo)
                Tween::moveTo(on, args);
            else
                Tween::moveFrom(on, args);
            break;
        }
        case TweenEffect::RotateTo:
            Tween::rotateTo(on, TweenArgs()
                                    .set(angle, angleRotaion)
                                    .set("time", time)
                                    .set("speed", speed)
                                    .set("easeType", easeType)
                                    .set("loopType", looptype)
                                    .set("delay", delay)
                                    .set("isLocal", isLocal));
            break;
        case TweenEffect::ScaleTo:
            Tween::scaleTo(on, TweenArgs()
                                   .set("scale", scaleVector)
                                   .set("time", time)
                                   .set("easeType", easeType)
                                   .set("loopType", looptype)
                                   .set("delay", delay)
                                   .set("isLocal", isLocal));
            break;
        case TweenEffect::None:
            break;
    }
}
