// platform/physics/Collider.h — one shape of a PhysicsWorld, on a body or static on its own.
//
// The world owns colliders (PhysicsWorld::createCollider / destroyCollider); a Collider* stays
// valid until the second step after destroyCollider, so the exits it causes can still name it.
//
// Solid colliders on a body form the body's shape; trigger colliders (volumes) report overlaps
// and push nothing. Disabling a collider, or destroying it, while it overlaps a volume ends the
// overlap: the next step reports a trigger exit — to both sides when disabled, to the side that
// is still there when destroyed. Enabling it again where it overlaps gives a fresh enter.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace engine::physics {

class PhysicsWorld;

class Collider {
public:
    ~Collider();
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    uint64_t id() const { return id_; }
    void* owner() const { return owner_; }
    void setOwner(void* owner) { owner_ = owner; }
    // The body it is attached to; nullptr for a static collider on its own.
    Body* body() const { return body_; }
    PhysicsWorld& world() const { return *world_; }
    bool destroyed() const { return destroyed_; }

    const Shape& shape() const { return shape_; }
    // Replaces the shape (a scaled object, a resized volume). Overlaps that go on with the new
    // shape stay overlaps: no exit and enter. A bad shape is logged and ignored.
    void setShape(Shape shape);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31
    float friction() const { return friction_; }
    float restitution() const { return restitution_; }
    void setMaterial(float friction, float restitution);

    // Relative to the body, or in the world for a collider on its own.
    glm::vec3 localPosition() const { return position_; }
    glm::quat localRotation() const { return rotation_; }
    void setLocalPose(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 worldPosition() const;
    glm::quat worldRotation() const;

    // True when the collider takes part in the world now (enabled, and its body too).
    bool active() const;

private:
    friend class PhysicsWorld;
    friend class Body;

    // `desc` has been checked by the world (PhysicsWorld::createCollider).
    Collider(PhysicsWorld& world, uint64_t id, Body* body, ColliderDesc desc);
    void buildShape();

    // A collider needs a collision object of its own unless it is a solid child of a body.
    bool ownsObject() const { return trigger_ || body_ == nullptr; }
    // Re-creates its collision object (or its body's compound) after a change.
    void rebuild();
    void addToWorld();
    void removeFromWorld();
    // Places a trigger that rides on a body at the body's pose.
    void followBody();

    PhysicsWorld* world_;
    uint64_t id_;
    Body* body_;
    void* owner_;
    Shape shape_;
    glm::vec3 position_;
    glm::quat rotation_;
    bool trigger_;
    bool enabled_;
    int layer_;
    float friction_;
    float restitution_;
    bool destroyed_ = false;
    bool inWorld_ = false;

    std::unique_ptr<btTriangleIndexVertexArray> meshData_;  // views shape_'s arrays
    std::unique_ptr<btCollisionShape> bulletShape_;
    std::unique_ptr<btCollisionObject> object_;  // own object (trigger or static), if any
};

}  // namespace engine::physics
