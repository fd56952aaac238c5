// platform/physics/scene/Collider.h — the shape a scene object takes in the physics, as a
// component. Subclasses give the shape: BoxCollider, SphereCollider, CapsuleCollider,
// CylinderCollider, MeshCollider.
//
// - The component's enabled flag is the collider's: a disabled collider, or one on a hidden
//   object, takes no part (no touches, no rays). Turning it off inside a volume gives a trigger
//   exit to both sides at the next step; on again inside gives a fresh enter (PhysicsSystem.h).
// - The object's layer is the physics layer.
// - A collider belongs to the nearest Rigidbody on its own object or above it: the colliders
//   of a vehicle's child objects make up the vehicle's shape (or ride along as its volumes).
//   Without one it is static scenery, moved only when its object is moved.
// - Sizes are in the object's own frame: the object's scale applies (a scaled box is bigger).
//   `centre` is the shape's offset in the object's frame.
// - `surface` is what the ground is made of, for what stands on it to feel or sound it (the
//   wheels roll on a road or on grass); it changes nothing in the physics.
// - Fields may be changed at run time; the change takes effect at the next physics step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

namespace physics {
class Collider;
}
class PhysicsSystem;
struct WorldPose;
class Rigidbody;

enum class Surface { Road = 0, Grass = 1 };

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 centre{0.0f};
    float friction = 0.5f;
    float restitution = 0.0f;
    Surface surface = Surface::Road;

    // The Rigidbody this collider belongs to, or nullptr for static scenery.
    Rigidbody* attachedRigidbody() const { return body_; }
    // The backend collider while the component is (or was last) in the world; may be nullptr.
    physics::Collider* handle() const { return handle_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // The shape at the given object scale, in the frame `shapeRotation` turns it into.
    virtual physics::Shape shapeAt(const Vec3& scale) const = 0;
    // The shape's designer values, compared each step to notice changes.
    virtual std::array<float, 4> shapeKey() const = 0;
    // Turns the backend shape (which runs along y) into the object's frame.
    virtual Quat shapeRotation() const { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
    // Triangle meshes cannot move with a body.
    virtual bool staticOnly() const { return false; }
    // Call when a subclass's shape data changed in a way shapeKey() does not see.
    void shapeChanged() { shapeDirty_ = true; }

private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    // Brings the backend collider in line with the component and its object; true when
    // anything had to change.
    bool sync(PhysicsSystem& system);
    // Whether a sync would change nothing; reads only, so many colliders may be asked at once
    // from several threads while nothing else runs.
    bool inLine() const;
    // What a sync that changed nothing records (nothing, once quiet: no write to share).
    void stayedInLine() {
        if (quietSteps_ < kQuietAfter) ++quietSteps_;
    }
    // Static scenery that has not changed for a while (checked less often).
    bool quiet() const { return !body_ && handle_ && quietSteps_ >= kQuietAfter; }
    static constexpr int kQuietAfter = 50;
    bool syncNow(PhysicsSystem& system);
    void makeHandle(PhysicsSystem& system);
    void destroyHandle();
    // The body this collider was on has been destroyed (it took the backend collider with it).
    void bodyGone();
    // Pose of the shape relative to the body's object, or in the world when static.
    void poseIn(const WorldPose& own, Vec3& position, Quat& rotation) const;
    // Whether the backend shape no longer fits: other shape values (`key`), a subclass's
    // change, or another world scale of the object.
    bool resizedAt(const WorldPose& own, const std::array<float, 4>& key) const;

    physics::Collider* handle_ = nullptr;
    Rigidbody* body_ = nullptr;
    size_t listIndex_ = SIZE_MAX;  // slot in the system's list of enabled colliders
    // What the backend collider was last given.
    uint64_t chain_ = 0;
    Vec3 scale_{1.0f};
    std::array<float, 4> key_{};
    bool trigger_ = false;
    int layer_ = 0;
    Vec3 position_{0.0f};
    Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float friction_ = 0.5f;
    float restitution_ = 0.0f;
    bool shapeDirty_ = false;
    bool refused_ = false;  // the backend refused the shape: said once, retried on change
    int quietSteps_ = 0;    // steps since the last change
};
REFLECT(Collider, FIELD(isTrigger), FIELD(centre), FIELD(friction), FIELD(restitution), FIELD(surface))

}  // namespace engine

ENGINE_ENUM(engine::Surface, {"Road", 0}, {"Grass", 1})
