// platform/weapons/Projectile.h — a launched round in flight: a small fast rigid body that
// strikes the first thing in `layerMask` it meets (not its shooter), deals its damage, shows the
// impact effect and is gone; unspent, it is gone after `lifetime` seconds.
//
// Contacts are heard from the physics; each step the round also looks back along the way it
// came, so a round fast enough to pass through a thin target in one step still strikes it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Projectile : public Component {
    REFLECTED(Projectile);

public:
    int damage = 5;
    float lifetime = 3.0f;
    LayerMask layerMask;
    Ref<GameObject> impactEffect;  // template
    float effectLifetime = 1.0f;
    Ref<GameObject> owner;  // the shooter: its hierarchy is never struck

    bool spent() const { return spent_; }

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    bool ownOrShooters(const GameObject& other) const;
    void impact(GameObject& struck, const Vec3& point, const Vec3& normal);

    Vec3 last_{0.0f};
    bool spent_ = false;
};
REFLECT(Projectile, FIELD(damage), FIELD(lifetime), FIELD(layerMask), FIELD(impactEffect), FIELD(effectLifetime),
        FIELD(owner), READONLY(spent, spent))

}  // namespace engine
