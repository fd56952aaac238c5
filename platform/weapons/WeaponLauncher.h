// platform/weapons/WeaponLauncher.h — one gun: sits on a launcher object of a WeaponRack and
// shoots along its muzzle's forward axis (+z).
//
// A shot is either a ray (instant, seen as a short-lived tracer from the muzzle to where it
// struck) or a projectile (a copy of the `projectile` template: a small fast rigid body that
// strikes what it runs into and is gone on impact or after `projectileLifetime`). What a shot
// strikes takes `damage` on its DamageReceiver (on the struck object or above it) and shows the
// impact effect; only layers in `layerMask` are struck, and never the shooter's own vehicle.
//
// Shoot() is asked every frame while a trigger is held; `fireRate` (shots per second of game
// time) decides which of those asks let a shot leave: a steady hold fires on a fixed beat, at
// most one shot a frame. `ammo` counts the shots left (negative: no limit). A hidden launcher,
// or a disabled one, does not shoot.
//
// Effects (`muzzleFlash`, `impactEffect`, `tracer`) are templates: each shot spawns copies that
// are destroyed after their lifetime. Each shot sounds `fireSound` at the muzzle (empty: the
// kind's own, "shot-gun" for a ray, "shot-rocket" for a projectile).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class LaunchKind { Ray, Projectile };

}  // namespace engine

ENGINE_ENUM(engine::LaunchKind, {"Ray", 0}, {"Projectile", 1})

namespace engine {

class WeaponLauncher : public Component {
    REFLECTED(WeaponLauncher);

public:
    LaunchKind kind = LaunchKind::Ray;
    float fireRate = 5.0f;  // shots per second
    int ammo = -1;          // shots left; negative = unlimited
    int damage = 5;
    LayerMask layerMask;        // what a shot can strike
    Ref<Transform> muzzle;      // where shots leave (empty: the launcher itself)
    float range = 150.0f;       // how far a ray reaches
    Ref<GameObject> tracer;     // template stretched along a ray shot (its z scale = length)
    float tracerLifetime = 0.06f;
    Ref<GameObject> projectile;  // template with a Rigidbody and a collider
    float projectileSpeed = 60.0f;
    float projectileLifetime = 3.0f;
    Ref<GameObject> muzzleFlash;   // template
    Ref<GameObject> impactEffect;  // template
    float effectLifetime = 1.0f;
    AudioClip fireSound;

    // Fires one shot when the launcher is ready; true when a shot left.
    bool Shoot();
    // Whether a shot would leave now.
    bool ready() const;
    int shotsFired() const { return shotsFired_; }
    void Reload(int shots) { ammo = shots; }

    // The shooter whose hierarchy shots never strike: the root of the launcher's object.
    GameObject& shooter() const;
    // Copies an effect template at a pose, shown, destroyed after `lifetime` seconds of game time;
    // nullptr for an empty template.
    static GameObject* spawnEffect(World& world, GameObject* effect, const Vec3& position, const Quat& rotation,
                                   float lifetime);
    // Deals a hit to the DamageReceiver on `struck` or above it; false when there is none.
    static bool strike(GameObject& struck, int damage, GameObject* owner);

private:
    void shootRay(const Vec3& from, const Quat& aim);
    void shootProjectile(const Vec3& from, const Quat& aim);
    void showTracer(const Vec3& from, const Vec3& to, const Quat& aim);

    double nextShotAt_ = -1e30;  // game time of the next beat
    int shotsFired_ = 0;
    bool warnedRate_ = false;
};
REFLECT(WeaponLauncher, FIELD(kind), FIELD(fireRate), FIELD(ammo), FIELD(damage), FIELD(layerMask), FIELD(muzzle),
        FIELD(range), FIELD(tracer), FIELD(tracerLifetime), FIELD(projectile), FIELD(projectileSpeed),
        FIELD(projectileLifetime), FIELD(muzzleFlash), FIELD(impactEffect), FIELD(effectLifetime), FIELD(fireSound),
        OPERATION(Shoot), OPERATION(Reload), READONLY(shotsFired, shotsFired))

}  // namespace engine
