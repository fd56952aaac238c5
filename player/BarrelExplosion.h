// player/BarrelExplosion.h — an exploding barrel's blast, kept as designed but not in play.
//
// Its collision reaction is a private operation that is deliberately NOT connected to the
// collision event (the class does not override onCollisionEnter) and that nothing calls:
// exploding barrels in the game are DamageReceiver targets (TargetDeath). Given a collision with
// an object tagged "explode" it would: switch the object's animator off, give the object an
// audio source and play `soundclip` on it, spawn `explosionParticle` where the object stands,
// paint the object black, blow it away (600, radius 5, upwards 10), and remove the effect and
// the object 5 s later.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

class BarrelExplosion : public engine::Component {
    REFLECTED(BarrelExplosion);

public:
    static constexpr const char* kExplodeTag = "explode";

    engine::Ref<engine::GameObject> explosionParticle;  // template
    engine::AudioClip soundclip;

private:
    void OnCollisionEnter(const engine::Collision& collision);
};
REFLECT(BarrelExplosion, FIELD(explosionParticle), FIELD(soundclip))
