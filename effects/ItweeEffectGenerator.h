// effects/ItweeEffectGenerator.h — animates a scene object without code: after a start delay
// it starts up to three tweens on its target (move to, move in from, rotate to, scale to), all
// with the same timing, easing and looping, and plays the object's sound with the first.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/tween/TweenTraits.h"

enum class TweenEffect { None = 0, MoveTo = 1, RotateTo = 2, ScaleTo = 3, MoveFrom = 4 };
ENGINE_ENUM(TweenEffect, {"None", 0}, {"MoveTo", 1}, {"RotateTo", 2}, {"ScaleTo", 3}, {"MoveFrom", 4})

class ItweeEffectGenerator : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    TweenEffect effectType1 = TweenEffect::None;
    // Slots 2 and 3 take MoveTo, RotateTo or ScaleTo; MoveFrom there does nothing.
    TweenEffect effectType2 = TweenEffect::None;
    TweenEffect effectType3 = TweenEffect::None;
    engine::Vec3 movePosition{0.0f};
    engine::Vec3 scaleVector{0.0f};
    // The tween's key for the rotation ("x", "y", "z" or "rotation"), with angleRotaion degrees.
    std::string angle;
    float angleRotaion = 0.0f;
    float speed = 0.0f;
    float time = 0.0f;
    float delay = 0.0f;
    engine::LoopType looptype{};
    engine::EaseType easeType{};
    bool isLocal = false;
    // Kept for the designers' settings; the start delay below always applies.
    bool startDelay = false;
    float startDelayDuration = 0.0f;

    void start() override;

private:
    engine::Routine StartEffects();
    void startEffect(TweenEffect effect, engine::GameObject& on) const;
};
REFLECT(ItweeEffectGenerator, FIELD(target), FIELD(effectType1), FIELD(effectType2), FIELD(effectType3),
        FIELD(movePosition), FIELD(scaleVector), FIELD(angle), FIELD(angleRotaion), FIELD(speed), FIELD(time),
        FIELD(delay), FIELD(looptype), FIELD(easeType), FIELD(isLocal), FIELD(startDelay), FIELD(startDelayDuration))
