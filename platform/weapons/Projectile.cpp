/*
 * Turns a round's flight into at most one impact. start records the first position and books the
 * destruction that ends an unspent round; from then on fixedUpdate sweeps the stretch flown and
 * onCollisionEnter hears contacts, and whichever finds a valid target first calls impact. They
 * share spent_, which makes the later report do nothing.
 */
#include "platform/weapons/Projectile.h"

#include "platform/core/World.h"
#include "platform/physics/scene/Collision.h"
#include "platform/physics/scene/Physics.h"
#include "platform/weapons/WeaponLauncher.h"

namespace engine {

void Projectile::start() {
    last_ = transform().position();
    world().destroy(gameObject(), lifetime);
}

bool Projectile::ownOrShooters(const GameObject& other) const {
    if (&other == &gameObject() || other.isDescendantOf(gameObject())) return true;
    const GameObject* shooter = owner.get();
    return shooter && (&other == shooter || other.isDescendantOf(*shooter));
}

void Projectile::fixedUpdate() {
    if (spent_) return;
    // The way flown since the last step: a thin target passed inside one step is struck too.
    const Vec3 now = transform().position();
    const Vec3 flown = now - last_;
    const float distance = glm::length(flown);
    if (distance > 1e-4f) {
        for (const auto& hit : Physics::raycastAll(world(), last_, flown, distance, layerMask)) {
            // The round and its shooter are passed over rather than ending the search, so a target
            // beyond them on the same stretch is still struck.
            if (!hit.gameObject || ownOrShooters(*hit.gameObject)) continue;
            impact(*hit.gameObject, hit.point, hit.normal);
            return;
        }
    }
    last_ = now;
}

void Projectile::onCollisionEnter(const Collision& collision) {
    if (spent_ || !collision.gameObject || ownOrShooters(*collision.gameObject)) return;
    // The sweep filters layers in its query; a contact arrives unfiltered, so the mask is applied
    // here.
    if (!layerMask.contains(collision.gameObject->layer)) return;
    impact(*collision.gameObject, collision.point, collision.normal);
}

void Projectile::impact(GameObject& struck, const Vec3& point, const Vec3& normal) {
    // Set before the damage is dealt, so a contact reported meanwhile cannot deal it twice.
    spent_ = true;
    WeaponLauncher::spawnEffect(world(), impactEffect.get(), point, lookRotation(normal), effectLifetime);
    WeaponLauncher::strike(struck, damage, owner.get());
    world().destroy(gameObject());
}

}  // namespace engine
