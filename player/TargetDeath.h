// player/TargetDeath.h — what a weapon target does in this game when its hit points run out.
//
// Installed once at start-up as DamageReceiver's death behaviour. A death counts one mission
// target per life (`is_dead` holds it until the target is put away); a pooled target stops
// there (its pool takes it back, looks and all). Any other target points the guidance arrow at
// the next target of its chain, loses its intact look (first child), is let go by its body,
// becomes the HUD's reset point, explodes, and is hidden 2.5 s later (DamageReceiver::offBarel),
// ready to be shown again whole. The receiver itself then sends "OnDead".
#pragma once

#include "platform/weapons/DamageReceiver.h"

class TargetDeath {
public:
    static constexpr float kPutAwayAfter = 2.5f;   // seconds from the death to offBarel
    static constexpr float kEffectLifetime = 2.0f; // the spawned explosion is removed after this
    static constexpr float kBlastRadius = 5.0f;
    static constexpr float kBlastUpwards = 10.0f;

    // Makes this the reaction of every DamageReceiver.
    static void install();

    static void Dead(engine::DamageReceiver& target);
    static void Explode(engine::DamageReceiver& target);
};
