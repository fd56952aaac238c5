/*
 * Fires a weapon at a limited rate, either as an instant ray or as a launched rigid body. Shoot
 * checks ready, books the time of the next shot, spends ammunition, plays the flash and sound,
 * then hands over to shootRay or shootProjectile. A ray deals its damage at once through strike,
 * while a projectile is given the launcher's settings and carries them with it. Both treat the
 * root of the launcher's hierarchy as the shooter, so a weapon mounted on a vehicle spares the
 * whole vehicle. Flashes, impacts and tracers are temporary objects with a timed destroy.
 */
#include "platform/weapons/WeaponLauncher.h"

#include "platform/audio/AudioSource.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/weapons/DamageReceiver.h"
#include "platform/weapons/Projectile.h"

namespace engine {

namespace {
constexpr double kBeatSlack = 1e-6;  // frame times summed in game time land a hair off the beat
constexpr float kTracerWidth = 0.05f;
}  // namespace

GameObject& WeaponLauncher::shooter() const { return gameObject().root(); }

bool WeaponLauncher::ready() const {
    // Only exactly 0 means empty: a negative ammo count never runs out, since Shoot lowers
    // positive counts only. Refusing a rate of 0 or less also protects the division in Shoot.
    if (!isActiveAndEnabled() || ammo == 0 || fireRate <= 0.0f) return false;
    return Time::time() + kBeatSlack >= nextShotAt_;
}

bool WeaponLauncher::Shoot() {
    // Warns once per launcher, as a held trigger may call this every frame.
    if (fireRate <= 0.0f && !warnedRate_) {
        warnedRate_ = true;
        log::warn("WeaponLauncher " + gameObject().path() + ": fireRate " + std::to_string(fireRate) +
                  " fires no shot");
    }
    if (!ready()) return false;
    const double now = Time::time();
    const double interval = 1.0 / fireRate;
    // A held trigger keeps the beat (a shot due between two frames leaves in the later one and
    // the next stays due on the beat); a trigger pressed after a pause starts a new beat.
    nextShotAt_ = (now - nextShotAt_ <= interval ? nextShotAt_ : now) + interval;
    if (ammo > 0) --ammo;
    ++shotsFired_;

    // Without a muzzle the shot leaves from the launcher's own transform.
    const Transform& from = muzzle ? *muzzle.get() : transform();
    const Vec3 origin = from.position();
    const Quat aim = from.rotation();
    spawnEffect(world(), muzzleFlash.get(), origin, aim, effectLifetime);
    const bool ray = kind == LaunchKind::Ray;
    playClipAt(world(), fireSound.empty() ? AudioClip{ray ? "shot-gun" : "shot-rocket"} : fireSound, origin, 0.8f);
    if (kind == LaunchKind::Projectile)
        shootProjectile(origin, aim);
    else
        shootRay(origin, aim);
    return true;
}

void WeaponLauncher::shootRay(const Vec3& from, const Quat& aim) {
    const Vec3 direction = aim * kForward;
    GameObject& me = shooter();
    // The nearest struck thing that is not the shooter's own vehicle.
    const RaycastHit* struck = nullptr;
    // All hits are fetched because the shooter's own colliders may lie in front of the target.
    // Taking the first acceptable one as the nearest relies on the hits being ordered by distance.
    const auto hits = Physics::raycastAll(world(), from, direction, range, layerMask);
    for (const auto& hit : hits)
        if (hit.gameObject && !hit.gameObject->isDescendantOf(me) && hit.gameObject != &me) {
            // Points into hits, which therefore has to outlive every use of struck.
            struck = &hit;
            break;
        }
    const Vec3 end = struck ? struck->point : from + direction * range;
    // Drawn before the miss check, so a shot that hits nothing still shows a tracer out to full
    // range.
    showTracer(from, end, aim);
    if (!struck) return;
    spawnEffect(world(), impactEffect.get(), struck->point, lookRotation(struck->normal), effectLifetime);
    strike(*struck->gameObject, damage, &me);
}

void WeaponLauncher::showTracer(const Vec3& from, const Vec3& to, const Quat& aim) {
    const float length = glm::distance(from, to);
    // With no length there is nothing to draw.
    if (length <= 0.0f) return;
    // Placed halfway because the line extends equally to both sides of its centre.
    const Vec3 middle = (from + to) * 0.5f;
    GameObject* line = nullptr;
    if (GameObject* t = tracer.get()) {
        line = spawnEffect(world(), t, middle, aim, tracerLifetime);
        if (line) {
            Vec3 scale = line->transform().localScale;
            // Multiplies the template's own z scale, so the template should be one unit long in z:
            // over a distance of 12, a z scale of 1 becomes 12 and 0.5 becomes 6.
            scale.z *= length;
            line->transform().localScale = scale;
        }
        // Returns even if the copy failed; the plain bar is only for launchers without a template.
        return;
    }
    // No template: a thin bright bar.
    line = &world().createObject(gameObject().name + " tracer");
    line->transform().setPosition(middle);
    line->transform().setRotation(aim);
    auto* bar = line->addComponent<MeshRenderer>();
    bar->mesh.shape = PrimitiveShape::Box;
    bar->mesh.size = Vec3(kTracerWidth, kTracerWidth, length);
    bar->materials = {MaterialName{"Highlight"}};
    bar->castShadows = false;
    world().destroy(*line, tracerLifetime);
}

void WeaponLauncher::shootProjectile(const Vec3& from, const Quat& aim) {
    GameObject* t = projectile.get();
    if (!t) {
        log::warn("WeaponLauncher " + gameObject().path() + ": no projectile template");
        return;
    }
    GameObject* round = world().instantiate(*t, from, aim);
    if (!round) return;
    // The template may be kept inactive, so its copy is switched on explicitly.
    round->setActive(true);
    auto* flight = round->getComponent<Projectile>();
    if (!flight) flight = round->addComponent<Projectile>();
    // The launcher's values replace whatever the template's Projectile was set to.
    flight->damage = damage;
    flight->lifetime = projectileLifetime;
    flight->layerMask = layerMask;
    flight->impactEffect = impactEffect;
    flight->effectLifetime = effectLifetime;
    flight->owner = Ref<GameObject>(sharedOf(shooter()));
    if (auto* body = round->getComponent<Rigidbody>()) {
        // A round leaves a moving car at the car's speed plus its own.
        Vec3 carried(0.0f);
        // A kinematic shooter adds no speed. From a car doing 20 forwards, a round with
        // projectileSpeed 60 starts at 80.
        if (auto* shooterBody = shooter().getComponent<Rigidbody>(); shooterBody && !shooterBody->isKinematic)
            carried = shooterBody->velocity();
        // The template's body may be held kinematic, so it is released before it gets its
        // velocity.
        body->isKinematic = false;
        body->continuousCollision = true;
        body->setVelocity(carried + (aim * kForward) * projectileSpeed);
    } else {
        log::warn("WeaponLauncher " + gameObject().path() + ": projectile template " + t->path() +
                  " has no Rigidbody");
    }
}

// Returns null when there is no template or the copy fails. The copy is already due for
// destruction, so callers may adjust it but should not keep the pointer.
GameObject* WeaponLauncher::spawnEffect(World& world, GameObject* effect, const Vec3& position, const Quat& rotation,
                                        float lifetime) {
    if (!effect) return nullptr;
    GameObject* copy = world.instantiate(*effect, position, rotation);
    if (!copy) return nullptr;
    copy->setActive(true);
    world.destroy(*copy, lifetime);
    return copy;
}

bool WeaponLauncher::strike(GameObject& struck, int damage, GameObject* owner) {
    // Searches upwards, so a collider on a child part still damages the receiver above it.
    auto* target = struck.getComponentInParent<DamageReceiver>();
    if (!target || !target->isActiveAndEnabled()) return false;
    DamageInfo hit;
    hit.Damage = damage;
    // A null owner is allowed and leaves the hit without a shooter.
    if (owner) hit.Owner = Ref<GameObject>(sharedOf(*owner));
    target->ApplyDamage(hit);
    // True means the hit was delivered, not that hit points fell: a receiver already below 0
    // ignores it.
    return true;
}

}  // namespace engine
