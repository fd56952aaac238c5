/*
 * Runs a target's death as a hook called by DamageReceiver. Dead does the mission bookkeeping and
 * frees the body, then Explode swaps the look, spawns the effect and applies the blast. The order
 * matters: the body must stop being kinematic before the blast force arrives, and putting the
 * target away is left to a delayed call so the wreck can be seen.
 */
#include "player/TargetDeath.h"

#include "effects/NextTargetCehcker.h"
#include "effects/materialChanger.h"
#include "level/GuidanceArrow.h"
#include "level/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {
void hideLook(GameObject& target) {
    if (GameObject* look = target.child(0)) look->setActive(false);
}
}  // namespace

void TargetDeath::install() { DamageReceiver::deathBehaviour = &TargetDeath::Dead; }

void TargetDeath::Dead(DamageReceiver& target) {
    UIManager* hud = UIManager::instance.get();
    // Guards the count alone: a repeated call on a dead target adds nothing, yet still reaches the
    // steps below.
    if (!target.is_dead) {
        target.is_dead = true;
        if (hud) hud->targetAchieved += 1;
    }
    if (target.objPool) return;

    GameObject& object = target.gameObject();
    if (auto* link = object.getComponent<NextTargetCehcker>())
        if (GameObject* next = link->nextTarget.get()) {
            GuidanceArrow::pointAt(&next->transform());
            next->setActive(true);
        }
    hideLook(object);
    // A kinematic body ignores forces, so without this the explosion would not move the wreck.
    if (auto* body = object.getComponent<Rigidbody>(); body && body->isKinematic) {
        body->isKinematic = false;
        body->applySettings();
    }
    if (hud) hud->resetPosition = refTo(&object.transform());
    Explode(target);
    // Scheduled by name, so the string must match the receiver's operation. For a death at 10 s,
    // the effect goes at 12 s and offBarel runs at 12.5 s.
    target.invoke("offBarel", kPutAwayAfter);
}

void TargetDeath::Explode(DamageReceiver& target) {
    GameObject& object = target.gameObject();
    if (auto* animator = object.getComponent<Animator>()) animator->setEnabled(false);
    // The blast outlives the target's look (hidden below).
    playClipAt(*object.world(), target.soundclip, object.transform().position());
    GameObject* effect = nullptr;
    if (GameObject* model = target.explosionParticle.get()) {
        effect = object.world()->instantiate(*model, object.transform().position(), object.transform().rotation());
        // The model is a hidden template: its copy is shown where the target stood.
        if (effect) effect->setActive(true);
    }
    // The blinking lives in the blinker's pending calls: dropping them stops it.
    if (auto* blinker = object.getComponent<materialChanger>()) blinker->cancelInvoke();
    // Follows the cancelled blinking, so no pending blink can replace the destroyed look.
    if (auto* renderer = object.getComponent<MeshRenderer>()) renderer->setMaterials(target.destroyedMaterial);
    log::info("destroy object");
    hideLook(object);
    if (auto* body = object.getComponent<Rigidbody>())
        body->addExplosionForce(target.expForce, object.transform().position(), kBlastRadius, kBlastUpwards);
    if (effect) object.world()->destroy(*effect, kEffectLifetime);
}
