// platform/physics/scene/Physics.h — queries against the running world's physics.
//
// Rays see the world as of the last physics step (colliders enabled since included). They
// only read, so the traffic AI may cast many at once from several threads between steps.
// - `direction` need not be normalised; distances are world units along it.
// - A negative `maxDistance` casts |maxDistance| along `direction`: the direction alone says
//   where a ray looks (a backing-up check passes a backward direction).
// - A ray starting inside a collider (the caster's own body) does not report that collider.
// - Trigger volumes are hit only when `hitTriggers` is set.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace engine {

class World;
class Collider;
class GameObject;
class Transform;
class Rigidbody;

struct RaycastHit {
    float distance = 0.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // unit, facing the ray
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    // The Rigidbody's transform when the collider belongs to one, else the collider's own.
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
};

class PhysicsSystem;

// The ray queries of one world, looked up once for many rays in a row (a frame's batch of
// sensing rays) instead of once per ray. Holds the world's physics alive while it exists;
// const, so one caster serves several threads at once between physics steps.
class RayCaster {
public:
    explicit RayCaster(const World& world);
    ~RayCaster();
    RayCaster(const RayCaster&) = default;
    RayCaster& operator=(const RayCaster&) = default;

    // False when the world has no physics yet: every ray then misses.
    explicit operator bool() const { return system_ != nullptr; }
    // As Physics::raycast; the colliders of `ignore`'s body (a ray cast from inside its own
    // vehicle) are passed through.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      LayerMask mask = {}, bool hitTriggers = false,
                                      const Rigidbody* ignore = nullptr) const;

private:
    std::shared_ptr<PhysicsSystem> system_;
};

class Physics {
public:
    // Closest hit in the current world (World::current()).
    static std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             LayerMask mask = {}, bool hitTriggers = false);
    static std::optional<RaycastHit> raycast(const World& world, const Vec3& origin, const Vec3& direction,
                                             float maxDistance, LayerMask mask = {}, bool hitTriggers = false);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const World& world, const Vec3& origin, const Vec3& direction,
                                              float maxDistance, LayerMask mask = {}, bool hitTriggers = false);

    // Whether a Rigidbody's solid colliders come within `radius` of `centre` (by their bounding
    // box): a spot where something is to be put down is taken.
    static bool bodyNear(const World& world, const Vec3& centre, float radius);

    // Whether objects on layers a and b meet at all (default: every pair does).
    static void setLayersCollide(World& world, int a, int b, bool collide);
};

}  // namespace engine
