/*
 * Keeps a Rigidbody component and its backend body in agreement. The body is made on first need,
 * by onEnable or by a motion call, and stays until onDestroy; disabling just switches it off. In
 * each step applySettings pushes changed fields, syncPose carries object movement to the body, and
 * after the simulation writeBack carries dynamic motion to the object. Two records make this work:
 * applied_ holds the field values last pushed, and pose_ the object pose last seen, so a
 * difference from either means game code changed something.
 */
#include "platform/physics/scene/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Body.h"
#include "platform/physics/scene/Collider.h"

namespace engine {

namespace {

// Zero, negative, infinite and NaN masses all become 1, with one warning per object path.
float validMass(float mass, const Rigidbody& rb) {
    if (mass > 0.0f && std::isfinite(mass)) return mass;
    log::warnOnce("physics.mass." + rb.gameObject().path(),
                  "physics: Rigidbody on " + rb.gameObject().path() + " has mass " + formatFloat(mass) +
                      "; it must be > 0, using 1");
    return 1.0f;
}

float validDrag(float drag) { return drag >= 0.0f && std::isfinite(drag) ? drag : 0.0f; }

// Turns freeze flags into per-axis factors, 0 for a frozen axis and 1 for a free one: freezing y
// alone gives (1, 0, 1).
Vec3 freeAxes(bool x, bool y, bool z) { return Vec3(x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f); }

}  // namespace

physics::Body* Rigidbody::ensureBody(PhysicsSystem& system) {
    if (body_) return body_;
    pose_ = worldPoseOf(gameObject());
    physics::BodyDesc desc;
    desc.type = isKinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
    desc.mass = validMass(mass, *this);
    desc.position = pose_.position;
    desc.rotation = pose_.rotation;
    desc.centreOfMass = centreOfMass;
    desc.linearDrag = validDrag(drag);
    desc.angularDrag = validDrag(angularDrag);
    desc.useGravity = useGravity;
    desc.owner = this;
    body_ = system.backend().createBody(desc);
    if (!body_) return nullptr;
    // applied_ starts equal to what the description already carried. Continuous collision and
    // constraints were not part of it, so their records are made to differ on purpose; one flipped
    // flag is enough, as the constraints are compared and pushed as a whole.
    applied_ = {mass, drag, angularDrag, useGravity, isKinematic, continuousCollision, RigidbodyConstraints{}, centreOfMass};
    applied_.continuous = !continuousCollision;  // force the first apply
    applied_.constraints.freezePositionX = !constraints.freezePositionX;
    applySettings();
    // A motion call can create the body while the component is disabled; it then stays switched
    // off until onEnable.
    body_->setEnabled(isActiveAndEnabled());
    return body_;
}

// Returns null for an object that has no world or is destroyed, and the motion calls below then do
// nothing.
physics::Body* Rigidbody::body() {
    if (body_) return body_;
    GameObject& o = gameObject();
    if (!o.world() || o.isDestroyed()) return nullptr;
    return ensureBody(PhysicsSystem::of(*o.world()));
}

// applied_ stores the raw field, not the corrected value. A mass of -2 reaches the body as 1 but
// is recorded as -2, so the next step sees no change and does not push it again.
void Rigidbody::applySettings() {
    if (!body_) return;
    if (mass != applied_.mass) {
        applied_.mass = mass;
        body_->setMass(validMass(mass, *this));
    }
    if (drag != applied_.drag) {
        applied_.drag = drag;
        body_->setLinearDrag(validDrag(drag));
    }
    if (angularDrag != applied_.angularDrag) {
        applied_.angularDrag = angularDrag;
        body_->setAngularDrag(validDrag(angularDrag));
    }
    if (useGravity != applied_.useGravity) {
        applied_.useGravity = useGravity;
        body_->setUseGravity(useGravity);
    }
    if (isKinematic != applied_.isKinematic) {
        applied_.isKinematic = isKinematic;
        // Made dynamic where its object is now, not where the body was left.
        if (!isKinematic) {
            // pose_ is refreshed too, so the syncPose that follows in the step finds no difference
            // and does not teleport again.
            pose_ = worldPoseOf(gameObject());
            body_->teleport(pose_.position, pose_.rotation);
        }
        body_->setKinematic(isKinematic);
    }
    if (!(constraints == applied_.constraints)) {
        applied_.constraints = constraints;
        const RigidbodyConstraints& c = constraints;
        body_->setLinearFactor(freeAxes(c.freezePositionX, c.freezePositionY, c.freezePositionZ));
        body_->setAngularFactor(freeAxes(c.freezeRotationX, c.freezeRotationY, c.freezeRotationZ));
    }
    if (centreOfMass != applied_.centreOfMass) {
        applied_.centreOfMass = centreOfMass;
        body_->setCentreOfMass(centreOfMass);
    }
    if (continuousCollision != applied_.continuous) {
        applied_.continuous = continuousCollision;
        body_->setContinuousCollision(continuousCollision);
    }
}

void Rigidbody::onEnable() {
    PhysicsSystem& system = PhysicsSystem::of(world());
    if (!ensureBody(system)) return;
    applySettings();
    // The body may be left from an earlier enable and the object may have moved since, so the pose
    // is read again and jumped to, not travelled to.
    pose_ = worldPoseOf(gameObject());
    body_->teleport(pose_.position, pose_.rotation);
    body_->setEnabled(true);
    system.addRigidbody(*this);
    adoptColliders(system, gameObject());
}

// Walks down from the body's object and remakes the handle of each listed collider not yet on this
// body. An inactive child, or one with its own Rigidbody, is skipped with everything below it: if
// a door under a car has a Rigidbody, the door's handle is left to the door.
void Rigidbody::adoptColliders(PhysicsSystem& system, GameObject& object) {
    // Colliders below that were placed before this body existed (added earlier, or enabled
    // first at a scene load) join it now.
    for (Collider* c : object.getComponents<Collider>())
        if (c->listIndex_ != SIZE_MAX && c->body_ != this) {
            c->destroyHandle();
            c->makeHandle(system);
        }
    for (const auto& child : object.children())
        if (child->activeSelf() && !child->getComponent<Rigidbody>()) adoptColliders(system, *child);
}

void Rigidbody::onDisable() {
    if (body_) body_->setEnabled(false);
    // find() is used so that shutting down does not make a new system.
    if (auto system = PhysicsSystem::find(world())) system->removeRigidbody(*this);
}

void Rigidbody::onDestroy() {
    auto system = PhysicsSystem::find(world());
    if (system) system->removeRigidbody(*this);
    // The backend takes the colliders on the body with it.
    std::vector<Collider*> attached = std::move(colliders_);
    colliders_.clear();
    // The colliders are told before the body is destroyed. Walking the moved-out list keeps the
    // loop valid even if colliders_ changes meanwhile.
    for (Collider* c : attached) c->bodyGone();
    if (body_ && system) system->backend().destroyBody(body_);
    body_ = nullptr;
}

void Rigidbody::attachCollider(Collider& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) colliders_.push_back(&collider);
}

void Rigidbody::detachCollider(Collider& collider) { std::erase(colliders_, &collider); }

void Rigidbody::syncPose() {
    if (!body_) return;
    const WorldPose now = worldPoseOf(gameObject());
    // The comparison is exact, so any difference from pose_, however small, counts as a move.
    if (now.position != pose_.position || now.rotation != pose_.rotation) {
        // Kinematic: travel there (pushing on the way). Dynamic: moved by game code, jump.
        if (body_->isKinematic())
            body_->setPose(now.position, now.rotation);
        else
            body_->teleport(now.position, now.rotation);
    }
    pose_ = now;
}

void Rigidbody::writeBack() {
    if (!body_ || body_->isKinematic() || !body_->enabled()) return;
    Transform& t = transform();
    t.setPosition(body_->position());
    t.setRotation(body_->rotation());
    // Read back from the transform, not copied from the body: going through local values can
    // round, and the exact comparison in syncPose would then take the simulation's own motion for
    // a move by game code.
    pose_ = worldPoseOf(gameObject());
}

// ---- motion ------------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const { return body_ ? body_->linearVelocity() : Vec3(0.0f); }

void Rigidbody::setVelocity(Vec3 v) {
    if (physics::Body* b = body()) {
        // Pending field changes go first, here and in the calls below, so a mass set just before
        // addForce is in place when the force arrives and does not wait for the next step.
        applySettings();
        b->setLinearVelocity(v);
    }
}

Vec3 Rigidbody::angularVelocity() const { return body_ ? body_->angularVelocity() : Vec3(0.0f); }

void Rigidbody::setAngularVelocity(Vec3 v) {
    if (physics::Body* b = body()) {
        applySettings();
        b->setAngularVelocity(v);
    }
}

Vec3 Rigidbody::position() const { return body_ ? body_->position() : transform().position(); }
Quat Rigidbody::rotation() const { return body_ ? body_->rotation() : transform().rotation(); }

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (physics::Body* b = body()) {
        applySettings();
        b->addForce(force, mode);
    }
}

// The local vector is turned by the body's rotation, or the transform's while there is no body.
// With a quarter turn about y, local (0, 0, 1) becomes world (1, 0, 0).
void Rigidbody::addRelativeForce(Vec3 localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (physics::Body* b = body()) {
        applySettings();
        b->addForceAtPosition(force, worldPoint, mode);
    }
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (physics::Body* b = body()) {
        applySettings();
        b->addTorque(torque, mode);
    }
}

void Rigidbody::addRelativeTorque(Vec3 localTorque, ForceMode mode) { addTorque(rotation() * localTorque, mode); }

void Rigidbody::addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (physics::Body* b = body()) {
        applySettings();
        b->addExplosionForce(strength, centre, radius, upwardsModifier, mode);
    }
}

}  // namespace engine
