// platform/weapons/DamageReceiver.h — the health of something shots can destroy (a barrel, a
// target board, a parked wreck).
//
// Shots deliver their damage through ApplyDamage: a receiver whose hit points have gone below
// 0 ignores it; otherwise the hit points fall, and at 0 or below the receiver dies. Exactly 0
// still takes damage and dies again (the death reaction decides whether that counts twice).
// Hit points are back to 10, and `is_dead` false, whenever the receiver becomes enabled (a
// target shown again starts a new life), and its mesh has the materials it woke with again
// (a death reaction may have burnt it: `destroyedMaterial`).
//
// What a death does is the game's: it installs `deathBehaviour` once for every receiver, and
// any code may add listeners to one receiver's `onDeath`. With no behaviour installed a death
// logs "destroy object" and hides the receiver's object. After the reaction and the listeners
// the receiver sends the message "OnDead" to its object's components (none listening is fine).
#pragma once

#include <functional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/weapons/ObjectPool.h"

namespace engine {

// What one hit carries: how much damage, and who fired it.
struct DamageInfo {
    int Damage = 0;
    Ref<GameObject> Owner;
};
REFLECT(DamageInfo, FIELD(Damage), FIELD(Owner))

class DamageReceiver : public Component {
    REFLECTED(DamageReceiver);

public:
    static constexpr int kFullHealth = 10;

    // The death reaction's material: kept here for it, not read by the package.
    std::vector<MaterialName> destroyedMaterial;  // the mesh's look once destroyed
    Ref<GameObject> Effect;
    int HP = kFullHealth;
    Ref<ObjectPool> objPool;    // the pool this object belongs to, found on wake-up
    Ref<GameObject> LatestHit;  // who fired the last hit that said so
    float expForce = 0.0f;               // strength of the explosion's push
    Ref<GameObject> explosionParticle;   // template
    AudioClip soundclip;                 // the explosion's sound
    Ref<GameObject> explodableGameobjct;
    bool is_dead = false;  // set by a death; the reaction clears it

    // The game's reaction to a death, for every receiver (empty: log and hide).
    static inline std::function<void(DamageReceiver&)> deathBehaviour;
    // Listeners of this receiver's deaths, called after the death reaction, before "OnDead".
    std::vector<std::function<void(DamageReceiver&)>> onDeath;

    void ApplyDamage(int damage);
    void ApplyDamage(const DamageInfo& damage);
    void Dead();
    // The end of a death's show, called late by the game's reaction: no longer dead, hidden
    // (ready to be shown again whole).
    void offBarel();
    // How many times this receiver has died since the scene loaded.
    int deaths() const { return deaths_; }

    void awake() override;
    void onEnable() override;

private:
    void takeDamage(int damage);
    int deaths_ = 0;
    // The mesh's materials when the receiver woke: its intact look.
    std::vector<MaterialName> intactMaterials_;
    bool hasMesh_ = false;
};
REFLECT(DamageReceiver, FIELD(destroyedMaterial), FIELD(Effect), FIELD(HP), FIELD(objPool), FIELD(LatestHit),
        FIELD(expForce), FIELD(explosionParticle), FIELD(soundclip), FIELD(explodableGameobjct), FIELD(is_dead),
        OPERATION_AS(ApplyDamage, void (Self::*)(int)), OPERATION(Dead), OPERATION(offBarel), READONLY(deaths, deaths))

}  // namespace engine
