// platform/physics/scene/Rigidbody.h — a scene object moved by the physics.
//
// Its shape is made of the colliders on its object and on child objects (up to the next
// Rigidbody below). Dynamic bodies are moved by the simulation and their transform follows;
// kinematic bodies follow their transform (also when a moving parent carries them) and push
// dynamic bodies out of the way.
//
// Settings are plain fields; a change takes effect at the next physics step, or at once when
// a method of the body is called (a body made non-kinematic accepts a force in the same call
// sequence). Drag: each step the velocity is multiplied by 1 - drag × 0.02 (never below 0), so
// a drag of 5 brakes hard and 0.01 hardly at all.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/scene/PhysicsSystem.h"

namespace engine {

namespace physics {
class Body;
}
class Collider;

// Axes locked against the simulation (world axes).
struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    friend bool operator==(const RigidbodyConstraints&, const RigidbodyConstraints&) = default;
};
REFLECT(RigidbodyConstraints, FIELD(freezePositionX), FIELD(freezePositionY), FIELD(freezePositionZ),
        FIELD(freezeRotationX), FIELD(freezeRotationY), FIELD(freezeRotationZ))

using ForceMode = physics::ForceMode;

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;  // linear drag
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints;
    Vec3 centreOfMass{0.0f};  // in the object's frame
    // Swept collision for fast bodies (vehicles against thin poles).
    bool continuousCollision = false;

    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);  // dynamic bodies only
    Vec3 angularVelocity() const;     // radians per second
    void setAngularVelocity(Vec3 velocity);
    float speed() const { return glm::length(velocity()); }
    // The body's pose as the physics has it (the transform's after each step).
    Vec3 position() const;
    Quat rotation() const;

    // Forces act on dynamic bodies only.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre`: full strength there, falling linearly to nothing at
    // `radius`. The push points from the centre lowered by `upwardsModifier` to the body, so
    // a positive modifier throws the body upwards even when the centre is its own position.
    // An explosion is a blow, not a push held over a step: the default mode is Impulse, so
    // `strength` is in newton-seconds (a barrel's 600 sends a 50 kg barrel off at 12 m/s).
    void addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Impulse);

    // The backend body, made on first need; nullptr when the object is not in a running world.
    physics::Body* body();
    // The backend body if it has been made (and not destroyed with the component).
    physics::Body* existingBody() const { return body_; }
    // Applies changed fields now instead of at the next step.
    void applySettings();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // A hidden copy given a velocity has its body made already (see body()).
    void releaseDormant() override { onDestroy(); }

private:
    friend class PhysicsSystem;
    friend class Collider;

    physics::Body* ensureBody(PhysicsSystem& system);
    // Step sync: follow or teleport to the transform.
    void syncPose();
    void writeBack();
    void adoptColliders(PhysicsSystem& system, GameObject& object);
    void attachCollider(Collider& collider);
    void detachCollider(Collider& collider);
    const WorldPose& pose() const { return pose_; }

    physics::Body* body_ = nullptr;
    std::vector<Collider*> colliders_;  // components whose backend collider is on this body
    size_t listIndex_ = SIZE_MAX;
    WorldPose pose_;  // the object's pose as last given to or taken from the body
    // What the backend body was last given.
    struct Applied {
        float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f;
        bool useGravity = true, isKinematic = false, continuous = false;
        RigidbodyConstraints constraints;
        Vec3 centreOfMass{0.0f};
    } applied_;
};
REFLECT(Rigidbody, FIELD(mass), FIELD(drag), FIELD(angularDrag), FIELD(useGravity), FIELD(isKinematic),
        FIELD(constraints), FIELD(centreOfMass), FIELD(continuousCollision),
        PROPERTY(velocity, velocity, setVelocity), PROPERTY(angularVelocity, angularVelocity, setAngularVelocity))

}  // namespace engine
