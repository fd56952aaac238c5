// platform/physics/PhysicsWorld.h — the game's rigid-body world on Bullet.
//
// Knows nothing of scene objects: bodies and colliders carry an opaque owner pointer.
//
// Stepping: step() advances exactly one fixed step of 0.02 s; the caller decides how many
// steps a frame gets. Gravity is (0, -9.81, 0).
//
// Pairs and events. After each step events() lists what happened in it, each pair seen from
// both sides (collider = the receiver, other = the one it met):
//  - a trigger reports another collider (solid or trigger) when at least one of the two is on
//    a dynamic or kinematic body; two static colliders never report each other. Two colliders
//    of the same body never pair.
//  - TriggerEnter the step a pair starts overlapping, TriggerStay every later step while it
//    still overlaps (bodies at rest included), TriggerExit the step it stops overlapping —
//    which includes a collider or body being disabled or destroyed (see Collider.h).
//  - CollisionEnter once when two solid colliders start touching, at least one of them on a
//    dynamic body; again only after they have been apart for a step.
//  - Layers: a pair exists only when the layer matrix lets the two layers collide (default:
//    every layer collides with every layer); this holds for triggers too.
//  - Order: exits, then enters, then stays, then collision enters; within a kind by receiver id,
//    then other id (creation order), so equal inputs give equal event lists.
//
// Rays: the closest hit along a direction (normalised here) within a maximum distance, on the
// layers of a mask. A negative maximum distance casts the same ray with its absolute value: the
// direction says where the ray looks. Infinite distances are cut at kMaxRayDistance. A ray
// starting inside a collider does not report that collider. Triggers are hit only on request.
// Ray queries are const and may run on several threads at once while the world is not being
// stepped or changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsTypes.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
struct btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace engine::physics {

class RaycastVehicle;

class PhysicsWorld {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxRayDistance = 10000.0f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step, then the step's events.
    void step();
    uint64_t stepCount() const { return steps_; }
    const std::vector<Event>& events() const { return events_; }

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    // ---- bodies and colliders ----
    // Bad descriptions are logged and refused (nullptr).
    Body* createBody(const BodyDesc& desc);
    // Also destroys its colliders and any vehicle built on it.
    void destroyBody(Body* body);
    // `body` nullptr: a static collider on its own, its pose in the world.
    Collider* createCollider(Body* body, const ColliderDesc& desc);
    void destroyCollider(Collider* collider);

    // ---- vehicles ----
    // Wheels feel the ground on the layers of `groundMask`, never the chassis itself nor
    // triggers. The chassis should be a dynamic body.
    RaycastVehicle* createVehicle(Body* chassis, uint32_t groundMask = kAllLayers);
    // Two vehicles' bodies touching each other slide along with this friction, whatever their
    // colliders' materials: two cars side by side scrape past instead of locking together.
    static constexpr float kVehicleScrapeFriction = 0.05f;
    void destroyVehicle(RaycastVehicle* vehicle);

    // ---- joints ----
    // Refused (nullptr, logged) unless both bodies are live, distinct bodies of this world.
    Joint* createJoint(const JointDesc& desc);
    void destroyJoint(Joint* joint);
    size_t jointCount() const { return joints_.size(); }
    // Still alive (a joint goes when either of its bodies does).
    bool hasJoint(const Joint* joint) const;

    // ---- layers ----
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // ---- rays ----
    std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, uint32_t layerMask = kAllLayers,
                                  bool hitTriggers = false, const Body* ignore = nullptr) const;
    // Every hit along the ray (one per collider), nearest first.
    std::vector<RayHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance, uint32_t layerMask = kAllLayers,
                                   bool hitTriggers = false, const Body* ignore = nullptr) const;
    // Closest hit on the segment from `from` to `to`, with the hit's fraction of the segment.
    // What the vehicle wheels use; callable while stepping.
    struct SegmentHit {
        RayHit hit;
        float fraction = 0.0f;
        const btCollisionObject* object = nullptr;
    };
    std::optional<SegmentHit> castSegment(const glm::vec3& from, const glm::vec3& to,
                                          uint32_t layerMask, bool hitTriggers,
                                          const Body* ignore) const;

    // Whether the solid shape of a body in the world (dynamic or kinematic) comes within
    // `radius` of `centre`, judged by its bounding box: where something may be put down.
    bool bodyNear(const glm::vec3& centre, float radius) const;

    // Why a shape cannot be built (empty when it can); `onBody` for a collider on a body.
    static std::string shapeProblem(const Shape& shape, bool onBody);

    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }

    btDiscreteDynamicsWorld* bulletWorld() const { return world_.get(); }

private:
    friend class Body;
    friend class Collider;
    friend struct PairFilter;
    friend struct ObjectLookup;

    struct Pair {
        uint64_t a = 0, b = 0;  // collider ids, a < b
        Collider* first = nullptr;
        Collider* second = nullptr;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};  // from second towards first
        float depth = 0.0f;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };

    // What the pair filter knows of a collision object.
    struct ObjectInfo {
        const Body* body = nullptr;  // the body it belongs to, if any
        bool onBody = false;         // on a dynamic or kinematic body
        bool dynamic = false;        // on a dynamic body
        bool trigger = false;
        uint32_t layers = 0;
    };
    static ObjectInfo infoOf(const btCollisionObject* object);
    // The collider a contact point or ray hit names on an object (child index for bodies).
    static Collider* colliderOf(const btCollisionObject* object, int childIndex);
    bool wantsPair(const btCollisionObject* a, const btCollisionObject* b) const;
    bool layerBitsCollide(uint32_t a, uint32_t b) const;

    void collectPairs(std::vector<Pair>& triggers, std::vector<Pair>& contacts) const;
    void buildEvents(const std::vector<Pair>& triggers, const std::vector<Pair>& contacts);
    void freeDestroyed();
    // Vehicles act only while their chassis takes part in the world.
    void vehiclesFollow(const Body* chassis);
    void jointsFollow(const Body* body);
    void refilterAll();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::array<uint32_t, kLayerCount> layerMatrix_{};  // row i: the layers layer i collides with

    // Static colliders added since the broadphase trees were last rebuilt; a scene load adds
    // thousands one by one, which leaves the trees lopsided and every ray slower.
    int staticAddedSinceRebuild_ = 0;
    uint64_t nextId_ = 1;
    uint64_t steps_ = 0;
    std::vector<std::unique_ptr<Body>> bodies_;          // creation order
    std::vector<std::unique_ptr<Collider>> colliders_;   // creation order
    std::vector<std::unique_ptr<RaycastVehicle>> vehicles_;
    std::vector<std::unique_ptr<Joint>> joints_;
    // Destroyed objects live on until their last events have been read.
    std::vector<std::unique_ptr<Body>> dyingBodies_, deadBodies_;
    std::vector<std::unique_ptr<Collider>> dyingColliders_, deadColliders_;

    std::vector<Pair> triggerPairs_;  // overlapping after the last step, sorted
    std::vector<Pair> contactPairs_;  // touching after the last step, sorted
    std::vector<Event> events_;
};

}  // namespace engine::physics
