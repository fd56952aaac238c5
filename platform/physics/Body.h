// platform/physics/Body.h — one rigid body of a PhysicsWorld: dynamic, kinematic or static.
//
// The world owns bodies (PhysicsWorld::createBody / destroyBody); a Body* stays valid until the
// second step after destroyBody, so events of that step may still name its colliders.
// Bodies never sleep: a body at rest keeps its trigger-stay reports every step.
//
// Pose is the body's origin; the centre of mass sits at `centreOfMass` in the body's frame.
// Solid colliders attached to a body make up its shape; trigger colliders ride along with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;

namespace engine::physics {

class PhysicsWorld;

class Body {
public:
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Creation order in its world; events and ray results are ordered by it.
    uint64_t id() const { return id_; }
    void* owner() const { return owner_; }
    void setOwner(void* owner) { owner_ = owner; }
    PhysicsWorld& world() const { return *world_; }
    bool destroyed() const { return destroyed_; }

    // A disabled body takes no part in the world (no simulation, no rays, no touches); its
    // colliders' overlaps end with exits in the next step, as if they had been disabled.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    BodyType type() const { return type_; }
    void setType(BodyType type);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    // Takes effect at once: a body made dynamic accepts forces in the same call sequence.
    void setKinematic(bool kinematic);

    // ---- pose ----
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Dynamic and static bodies jump there. A kinematic body travels there during the next
    // step, pushing dynamic bodies in its way (its velocity is worked out from the move).
    void setPose(const glm::vec3& position, const glm::quat& rotation);
    void setPosition(const glm::vec3& position);
    void setRotation(const glm::quat& rotation);
    // Jumps there whatever the type: a kinematic body pushes nothing on the way.
    void teleport(const glm::vec3& position, const glm::quat& rotation);

    // ---- motion ----
    glm::vec3 linearVelocity() const;
    void setLinearVelocity(const glm::vec3& velocity);  // dynamic bodies only
    glm::vec3 angularVelocity() const;                  // radians per second, world axes
    void setAngularVelocity(const glm::vec3& velocity);  // dynamic bodies only
    // Velocity of the body's material at a world point.
    glm::vec3 velocityAtPoint(const glm::vec3& worldPoint) const;

    float mass() const { return mass_; }
    void setMass(float mass);  // > 0
    glm::vec3 centreOfMass() const { return centreOfMass_; }
    void setCentreOfMass(const glm::vec3& local);
    glm::vec3 worldCentreOfMass() const;

    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);  // >= 0
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);  // >= 0

    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);

    // 1 leaves an axis free, 0 freezes it (world axes).
    glm::vec3 angularFactor() const { return angularFactor_; }
    void setAngularFactor(const glm::vec3& factor);
    glm::vec3 linearFactor() const { return linearFactor_; }
    void setLinearFactor(const glm::vec3& factor);

    // Swept collision for fast bodies (cars against thin poles).
    bool continuousCollision() const { return continuous_; }
    void setContinuousCollision(bool on);

    // ---- forces (dynamic bodies only; ignored otherwise) ----
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre`, full strength at the centre falling linearly to 0 at
    // `radius` (radius 0: full strength at any distance; beyond the radius: nothing). The push
    // points from the centre lowered by `upwardsModifier` to the centre of mass, so a positive
    // modifier gives it an upward part even when the centre is the body's own position; with
    // no direction at all (zero distance, no modifier) it points straight up.
    void addExplosionForce(float strength, const glm::vec3& centre, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    const std::vector<Collider*>& colliders() const { return colliders_; }

    // The Bullet body, for the vehicle kit. Its transform is at the centre of mass.
    btRigidBody* bulletBody() const { return rigid_.get(); }

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class Joint;

    Body(PhysicsWorld& world, uint64_t id, const BodyDesc& desc);

    bool dynamic() const { return type_ == BodyType::Dynamic; }
    bool inWorld() const { return inWorld_; }
    // Rebuilds the compound from the enabled solid colliders, the mass properties and the
    // material, then re-enters the world so pair filtering sees the change.
    void rebuild();
    void addToWorld();
    void removeFromWorld();
    void applyMassProperties();
    void applyDamping();
    void applyContinuous();
    // Moves the trigger colliders that ride on this body to the body's pose.
    void syncTriggers();
    void updateBroadphase();
    void rememberVelocity();
    // The collider of a compound child index (contact points and rays name children).
    Collider* childCollider(int index) const;
    uint32_t solidLayerBits() const { return solidLayers_; }
    glm::vec3 velocityBeforeStepAt(const glm::vec3& worldPoint) const;

    PhysicsWorld* world_;
    uint64_t id_;
    void* owner_;
    BodyType type_;
    float mass_;
    glm::vec3 centreOfMass_;
    float linearDrag_;
    float angularDrag_;
    bool useGravity_;
    glm::vec3 angularFactor_{1.0f};
    glm::vec3 linearFactor_{1.0f};
    bool continuous_ = false;
    bool enabled_ = true;
    bool inWorld_ = false;
    bool destroyed_ = false;
    uint32_t solidLayers_ = 0;

    glm::vec3 velocityBefore_{0.0f};
    glm::vec3 angularVelocityBefore_{0.0f};

    std::vector<Collider*> colliders_;  // attached, in creation order
    std::vector<Collider*> children_;   // compound children, by child index
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> rigid_;
};

}  // namespace engine::physics
