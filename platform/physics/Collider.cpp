/*
 * Turns a described shape into Bullet objects and keeps them in step with later changes. A solid
 * collider on a body has no collision object of its own: its shape goes into the body's compound,
 * so its changes are passed on to the body. A trigger, or a collider without a body, owns an
 * object, which rebuild makes anew and addToWorld and removeFromWorld move in and out under the
 * inWorld_ flag. Setters that refuse bad input log it and leave the state as it was.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>
#include <spdlog/fmt/fmt.h>

#include "platform/core/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::physics {

namespace {

// Bullet's convex shapes keep a collision margin inside their size; small shapes need a
// smaller one or their corners go soft.
constexpr float kDefaultMargin = 0.04f;
// With a smallest half size of 0.1 the margin is 0.02; from 0.2 upwards the default 0.04 holds,
// since 0.2 * 0.2 = 0.04.
float marginFor(float smallestHalfSize) { return std::min(kDefaultMargin, 0.2f * smallestHalfSize); }

}  // namespace

Collider::Collider(PhysicsWorld& world, uint64_t id, Body* body, ColliderDesc desc)
    : world_(&world),
      id_(id),
      body_(body),
      owner_(desc.owner),
      shape_(std::move(desc.shape)),
      position_(desc.position),
      rotation_(glm::normalize(desc.rotation)),
      trigger_(desc.trigger),
      enabled_(desc.enabled),
      layer_(desc.layer),
      friction_(desc.friction),
      restitution_(desc.restitution) {
    buildShape();
}

// Defaulted here because the header only forward-declares the Bullet types, and unique_ptr needs
// them complete to delete them. Members go in reverse order of declaration: object, shape, mesh
// view, then the arrays the view reads.
Collider::~Collider() = default;

void Collider::buildShape() {
    if (auto* b = std::get_if<BoxShape>(&shape_)) {
        auto shape = std::make_unique<btBoxShape>(toBt(b->halfExtents));
        shape->setMargin(marginFor(std::min({b->halfExtents.x, b->halfExtents.y, b->halfExtents.z})));
        bulletShape_ = std::move(shape);
    } else if (auto* s = std::get_if<SphereShape>(&shape_)) {
        bulletShape_ = std::make_unique<btSphereShape>(s->radius);
    } else if (auto* c = std::get_if<CapsuleShape>(&shape_)) {
        // Bullet takes the distance between the cap centres, not the full height: radius 0.5 and
        // height 2.0 give 1.0. A height under twice the radius would go negative, so it becomes 0
        // and the capsule is a sphere.
        bulletShape_ = std::make_unique<btCapsuleShape>(c->radius, std::max(0.0f, c->height - 2.0f * c->radius));
    } else if (auto* c = std::get_if<CylinderShape>(&shape_)) {
        auto shape = std::make_unique<btCylinderShape>(btVector3(c->radius, 0.5f * c->height, c->radius));
        shape->setMargin(marginFor(std::min(c->radius, 0.5f * c->height)));
        bulletShape_ = std::move(shape);
    } else if (auto* m = std::get_if<MeshShape>(&shape_)) {
        // Bullet reads the triangles straight from shape_'s arrays, which never change.
        static_assert(sizeof(glm::vec3) == 3 * sizeof(btScalar), "vertices are read as packed floats");
        meshData_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(m->indices.size() / 3), reinterpret_cast<int*>(m->indices.data()),
            static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(m->vertices.size()),
            reinterpret_cast<btScalar*>(m->vertices.data()), static_cast<int>(sizeof(glm::vec3)));
        bulletShape_ = std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true);
    }
    bulletShape_->setUserPointer(this);
}

bool Collider::active() const {
    if (!enabled_ || destroyed_) return false;
    return body_ == nullptr || (body_->enabled() && !body_->destroyed());
}

// ---- world membership ----------------------------------------------------------------------------

void Collider::rebuild() {
    // Out of the world first: Bullet holds a raw pointer to object_, which the next line frees.
    removeFromWorld();
    object_.reset();
    if (ownsObject()) {
        if (trigger_) {
            object_ = std::make_unique<btCollisionObject>();
            // Riding on a body it moves every step; on its own it stays put.
            object_->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                       (body_ ? btCollisionObject::CF_KINEMATIC_OBJECT
                                              : btCollisionObject::CF_STATIC_OBJECT));
            object_->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Mass 0 makes the rigid body static in Bullet, so it needs no inertia or motion
            // state.
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, bulletShape_.get());
            info.m_friction = friction_;
            info.m_restitution = restitution_;
            object_ = std::make_unique<btRigidBody>(info);
        }
        object_->setCollisionShape(bulletShape_.get());
        object_->setUserPointer(this);
        object_->setUserIndex(kColliderTag);
        if (body_)
            followBody();
        else
            object_->setWorldTransform(toBt(position_, rotation_));
    }
    if (body_)
        body_->rebuild();  // its solid set may have changed; re-enters this collider too
    else
        addToWorld();
}

void Collider::addToWorld() {
    // Callers need not check first: a collider that has no object, is already in, or is disabled
    // or destroyed is passed over. A trigger on a body also waits until the body itself is in.
    if (!object_ || inWorld_ || !active()) return;
    if (body_ && !body_->inWorld()) return;
    if (auto* rigid = btRigidBody::upcast(object_.get()))
        world_->bulletWorld()->addRigidBody(rigid);
    else
        world_->bulletWorld()->addCollisionObject(object_.get());
    inWorld_ = true;
    if (!body_) ++world_->staticAddedSinceRebuild_;
}

void Collider::removeFromWorld() {
    if (!inWorld_) return;
    if (auto* rigid = btRigidBody::upcast(object_.get()))
        world_->bulletWorld()->removeRigidBody(rigid);
    else
        world_->bulletWorld()->removeCollisionObject(object_.get());
    inWorld_ = false;
}

void Collider::followBody() {
    // Bullet places a rigid body by its centre of mass, so the body-relative position is shifted
    // first: with the centre at y = 0.5, a trigger at y = 2 sits 1.5 above it.
    const btTransform& com = body_->rigid_->getWorldTransform();
    const btTransform local = toBt(position_ - body_->centreOfMass_, rotation_);
    object_->setWorldTransform(com * local);
    if (inWorld_) world_->bulletWorld()->updateSingleAabb(object_.get());
}

// ---- settings ------------------------------------------------------------------------------------

void Collider::setEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) return;
    enabled_ = enabled;
    // A solid child is part of the body's compound, so the body is rebuilt. A trigger just has its
    // own object moved in or out, placed at the body first so that it enters at the current pose.
    if (body_ && !trigger_) {
        body_->rebuild();
    } else if (enabled_) {
        if (body_) followBody();
        addToWorld();
    } else {
        removeFromWorld();
    }
}

void Collider::setShape(Shape shape) {
    if (destroyed_) return;
    const std::string problem = PhysicsWorld::shapeProblem(shape, body_ != nullptr);
    if (!problem.empty()) {
        log::error(fmt::format("physics: Collider {}: setShape ignored: {}", id_, problem));
        return;
    }
    // Bullet still points at the old shape until the rebuild has taken it out of the world.
    removeFromWorld();
    // The old shape, mesh view and arrays are held in locals until this returns. Moving the shape
    // keeps a mesh's arrays at the same addresses, so the pointers Bullet has into them stay good
    // while rebuild replaces the shape.
    std::unique_ptr<btCollisionShape> oldShape = std::move(bulletShape_);
    std::unique_ptr<btTriangleIndexVertexArray> oldMesh = std::move(meshData_);
    Shape oldData = std::move(shape_);
    shape_ = std::move(shape);
    buildShape();
    rebuild();
}

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_ || destroyed_) return;
    trigger_ = trigger;
    rebuild();
}

void Collider::setLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        log::error(fmt::format("physics: Collider {}: layer {} is outside 0..31, keeping {}", id_, layer, layer_));
        return;
    }
    if (layer == layer_ || destroyed_) return;
    layer_ = layer;
    rebuild();  // re-entering the world re-filters its pairs
}

void Collider::setMaterial(float friction, float restitution) {
    // Negated comparisons, so that NaN is refused too.
    if (!(friction >= 0.0f) || !(restitution >= 0.0f) || !std::isfinite(friction) || !std::isfinite(restitution)) {
        log::error(fmt::format("physics: Collider {}: friction and restitution must be >= 0 (got {}, {}), ignored",
                               id_, friction, restitution));
        return;
    }
    friction_ = friction;
    restitution_ = restitution;
    if (body_ && !trigger_) {
        // A rigid body has one friction and restitution for its whole compound, taken from the
        // first child. A change to a later child is only stored here.
        if (!body_->children_.empty() && body_->children_.front() == this) {
            body_->rigid_->setFriction(friction);
            body_->rigid_->setRestitution(restitution);
        }
    } else if (object_) {
        object_->setFriction(friction);
        object_->setRestitution(restitution);
    }
}

void Collider::setLocalPose(const glm::vec3& position, const glm::quat& rotation) {
    if (!finite(position) || !usableRotation(rotation)) {
        log::error(fmt::format("physics: Collider {}: setLocalPose ignored, not a finite pose", id_));
        return;
    }
    if (destroyed_) return;
    position_ = position;
    rotation_ = glm::normalize(rotation);
    if (body_ && !trigger_) {
        body_->rebuild();
    } else if (object_) {
        if (body_) {
            followBody();
        } else {
            const btTransform t = toBt(position_, rotation_);
            object_->setWorldTransform(t);
            object_->setInterpolationWorldTransform(t);
            // The world does not refresh the boxes of still objects by itself, so without this the
            // broadphase would keep looking at the old place.
            if (inWorld_) world_->bulletWorld()->updateSingleAabb(object_.get());
        }
    }
}

glm::vec3 Collider::worldPosition() const {
    if (!body_) return position_;
    return body_->position() + body_->rotation() * position_;
}

glm::quat Collider::worldRotation() const {
    if (!body_) return rotation_;
    return body_->rotation() * rotation_;
}

}  // namespace engine::physics
