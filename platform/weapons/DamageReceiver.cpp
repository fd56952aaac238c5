#include "platform/weapons/DamageReceiver.h"

#include "platform/core/Log.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

void DamageReceiver::awake() {
    objPool = refTo(getComponent<ObjectPool>());
    if (auto* mesh = getComponent<MeshRenderer>()) {
        intactMaterials_ = mesh->materials;
        hasMesh_ = true;
    }
}

void DamageReceiver::onEnable() {
    HP = kFullHealth;
    // A new life: a pooled target, which is never put away dead, counts again when reused.
    is_dead = false;
    // A target shown again stands whole and still: its intact look back, its body held.
    if (GameObject* look = gameObject().child(0)) look->setActive(true);
    if (auto* mesh = hasMesh_ ? getComponent<MeshRenderer>() : nullptr) mesh->setMaterials(intactMaterials_);
    if (auto* body = getComponent<Rigidbody>()) body->isKinematic = true;
}

void DamageReceiver::ApplyDamage(int damage) { takeDamage(damage); }

void DamageReceiver::ApplyDamage(const DamageInfo& damage) {
    if (HP < 0) return;
    LatestHit = damage.Owner;
    takeDamage(damage.Damage);
}

void DamageReceiver::takeDamage(int damage) {
    if (HP < 0) return;
    HP -= damage;
    if (HP <= 0) Dead();
}

void DamageReceiver::Dead() {
    ++deaths_;
    if (deathBehaviour) {
        deathBehaviour(*this);
    } else {
        is_dead = true;
        log::info("destroy object");
        gameObject().setActive(false);
    }
    // Copied: a listener may add or drop listeners.
    const auto listeners = onDeath;
    for (const auto& listener : listeners)
        if (listener) listener(*this);
    gameObject().sendMessage("OnDead");
}

void DamageReceiver::offBarel() {
    is_dead = false;
    gameObject().setActive(false);
}

}  // namespace engine
