/*
 * Wraps one Bullet rigid body whose shape is a compound of the attached solid colliders. Bullet's
 * transform sits at the centre of mass while callers speak of the body's origin, so the pose
 * methods convert between the two. Changes to colliders, type or centre of mass go through
 * rebuild(), which takes the body out of the world, refills the compound, works out mass and sweep
 * settings and puts it back. Drag, factors and velocities are set on the Bullet body directly.
 */
#include "platform/physics/Body.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <spdlog/fmt/fmt.h>

#include "platform/core/Log.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::physics {

namespace {

// The game's drag: v *= 1 - drag * dt per step, clamped at 0. Bullet damps by (1 - d)^dt, so
// d = 1 - (1 - drag * dt)^(1 / dt) gives the same factor per fixed step.
float bulletDamping(float drag) {
    // If the step were 0.02, a drag of 5 would keep 0.9 of the speed per step and give d = 1 -
    // 0.9^50, about 0.995. A drag of 1 / dt or more gives d = 1, which stops the body in one step.
    const float dt = PhysicsWorld::kFixedStep;
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return 1.0f - std::pow(keep, 1.0f / dt);
}

// Used only to share a body's mass among its colliders. A capsule's height includes its caps:
// height 2 and radius 0.5 leave a cylinder of length 1, and a height below two radii counts as a
// plain sphere. Shapes not handled here return 0 and so get no share.
float volumeOf(const Shape& shape) {
    constexpr float pi = 3.14159265f;
    if (auto* b = std::get_if<BoxShape>(&shape)) return 8.0f * b->halfExtents.x * b->halfExtents.y * b->halfExtents.z;
    if (auto* s = std::get_if<SphereShape>(&shape)) return 4.0f / 3.0f * pi * s->radius * s->radius * s->radius;
    if (auto* c = std::get_if<CapsuleShape>(&shape)) {
        const float cylinder = std::max(0.0f, c->height - 2.0f * c->radius);
        return pi * c->radius * c->radius * cylinder + 4.0f / 3.0f * pi * c->radius * c->radius * c->radius;
    }
    if (auto* c = std::get_if<CylinderShape>(&shape)) return pi * c->radius * c->radius * c->height;
    return 0.0f;
}

}  // namespace

Body::Body(PhysicsWorld& world, uint64_t id, const BodyDesc& desc)
    : world_(&world),
      id_(id),
      owner_(desc.owner),
      type_(desc.type),
      mass_(desc.mass),
      centreOfMass_(desc.centreOfMass),
      linearDrag_(desc.linearDrag),
      angularDrag_(desc.angularDrag),
      useGravity_(desc.useGravity) {
    // The body starts with mass 0 and an empty compound; its real mass, flags and gravity arrive
    // with applyMassProperties(). There is no motion state, so the pose is read from and written
    // to the Bullet transform itself.
    compound_ = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, compound_.get());
    rigid_ = std::make_unique<btRigidBody>(info);
    // The pointer and the tag let code that holds only a Bullet object recognise a Body and get
    // back to it.
    rigid_->setUserPointer(this);
    rigid_->setUserIndex(kBodyTag);
    // Sleeping would freeze the contact data trigger-stay reports are made from.
    rigid_->forceActivationState(DISABLE_DEACTIVATION);
    const glm::quat rotation = glm::normalize(desc.rotation);
    const btTransform t = toBt(desc.position + rotation * centreOfMass_, rotation);
    rigid_->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so they must start out equal.
    rigid_->setInterpolationWorldTransform(t);
    applyDamping();
}

// Defined here because the header only forward-declares the Bullet types, and unique_ptr needs
// them complete to delete them. The rigid body is declared after the compound, so it goes first
// and never outlives its shape.
Body::~Body() = default;

// ---- world membership ----------------------------------------------------------------------------

void Body::addToWorld() {
    // Callers need not check the state first: a disabled or destroyed body stays out, and one
    // already inside is not added twice.
    if (!enabled_ || destroyed_) return;
    if (!inWorld_) {
        world_->bulletWorld()->addRigidBody(rigid_.get());
        inWorld_ = true;
        updateBroadphase();
    }
    // Triggers are moved to the body's pose before they enter, so they do not report overlaps at
    // an old place.
    syncTriggers();
    for (Collider* c : colliders_) c->addToWorld();
}

void Body::removeFromWorld() {
    for (Collider* c : colliders_) c->removeFromWorld();
    if (inWorld_) {
        world_->bulletWorld()->removeRigidBody(rigid_.get());
        inWorld_ = false;
    }
}

// Must run whenever the set of solid colliders, their local poses, the type or the centre of mass
// changes. The order matters: the inertia and the sweep sizes are read from the new children, and
// the body enters the world only once its flags are final.
void Body::rebuild() {
    removeFromWorld();
    // Removing from the back keeps the remaining indices valid.
    for (int i = compound_->getNumChildShapes() - 1; i >= 0; --i) compound_->removeChildShapeByIndex(i);
    children_.clear();
    solidLayers_ = 0;
    for (Collider* c : colliders_) {
        // The compound and children_ are filled in the same pass, so a Bullet child index is also
        // an index into children_. Anything that adds to one must add to the other.
        if (c->trigger_ || !c->enabled_ || c->destroyed_) continue;
        // Child poses are relative to the compound's origin, which is the centre of mass and not
        // the body's origin.
        compound_->addChildShape(toBt(c->position_ - centreOfMass_, c->rotation_), c->bulletShape_.get());
        children_.push_back(c);
        solidLayers_ |= 1u << c->layer_;
    }
    compound_->recalculateLocalAabb();
    // Bullet holds one friction and one restitution per body, so the first solid collider decides
    // for all. Without solid colliders the former values stay.
    if (!children_.empty()) {
        rigid_->setFriction(children_.front()->friction_);
        rigid_->setRestitution(children_.front()->restitution_);
    }
    applyMassProperties();
    applyContinuous();
    addToWorld();
}

// Sets all that depends on mass or type: inertia, collision flags, gravity and the axis factors.
// It does not touch the shape, so setMass and setUseGravity can call it without a rebuild.
void Body::applyMassProperties() {
    if (type_ == BodyType::Dynamic) {
        // Inertia from the solid colliders, mass shared by volume, about the centre of mass.
        // Products of inertia are dropped: the body's axes are taken as its principal axes.
        float volume = 0.0f;
        for (Collider* c : children_) volume += volumeOf(c->shape_);
        glm::mat3 tensor(0.0f);
        if (volume > 0.0f) {
            for (Collider* c : children_) {
                // For a mass of 10 and two colliders of volume 1 and 3 the shares are 2.5 and 7.5.
                const float m = mass_ * volumeOf(c->shape_) / volume;
                btVector3 local;
                c->bulletShape_->calculateLocalInertia(m, local);
                const glm::mat3 r = glm::mat3_cast(c->rotation_);
                // Turns the collider's own inertia into the body's axes.
                glm::mat3 inertia = r * glm::mat3(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z()) * glm::transpose(r);
                const glm::vec3 d = c->position_ - centreOfMass_;
                // The parallel axis theorem moves the inertia to the centre of mass. A share of 2
                // at d = (0, 0, 3) adds 18 about x and y and nothing about z.
                inertia += m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
                tensor += inertia;
            }
        }
        btVector3 diagonal(tensor[0][0], tensor[1][1], tensor[2][2]);
        // No shape to speak of: a ball of radius 0.5.
        const float fallback = 0.1f * mass_;
        // The negated test also catches NaN. Each axis is replaced on its own, since a zero
        // inertia would make Bullet treat that axis as unable to turn.
        for (int i = 0; i < 3; ++i)
            if (!(diagonal[i] > 1e-9f)) diagonal[i] = fallback;
        rigid_->setMassProps(mass_, diagonal);
    } else {
        rigid_->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    rigid_->updateInertiaTensor();

    // setMassProps marks a body of mass 0 as static, so the flags are set after it; otherwise a
    // kinematic body would carry both marks.
    int flags = rigid_->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (type_ == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (type_ == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    rigid_->setCollisionFlags(flags);
    rigid_->forceActivationState(DISABLE_DEACTIVATION);

    // Zero gravity alone is not enough: when a body is added, Bullet gives it the world's gravity
    // unless this flag is set.
    if (type_ == BodyType::Dynamic && useGravity_) {
        rigid_->setFlags(rigid_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid_->setGravity(world_->bulletWorld()->getGravity());
    } else {
        rigid_->setFlags(rigid_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid_->setGravity(btVector3(0, 0, 0));
    }
    rigid_->setAngularFactor(toBt(angularFactor_));
    rigid_->setLinearFactor(toBt(linearFactor_));
}

void Body::applyDamping() { rigid_->setDamping(bulletDamping(linearDrag_), bulletDamping(angularDrag_)); }

void Body::applyContinuous() {
    // A threshold of 0 switches the sweep off in Bullet. Without child shapes there is no size to
    // derive one from.
    if (!continuous_ || children_.empty()) {
        rigid_->setCcdMotionThreshold(0.0f);
        rigid_->setCcdSweptSphereRadius(0.0f);
        return;
    }
    btVector3 lo, hi;
    // The box is taken in the body's own axes, so the result does not depend on how the body is
    // turned. A size of 4 by 1.5 by 0.4 gives a threshold of 0.2 and a sphere radius of 0.18.
    compound_->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const float half = 0.5f * std::min({size.x(), size.y(), size.z()});
    // Sweep only when a step moves the body more than half its thinnest size.
    rigid_->setCcdMotionThreshold(half);
    rigid_->setCcdSweptSphereRadius(0.9f * half);
}

// Triggers are not part of the compound, so Bullet does not carry them along when the body moves.
void Body::syncTriggers() {
    for (Collider* c : colliders_)
        if (c->trigger_ && c->object_) c->followBody();
}

void Body::updateBroadphase() {
    // After a move outside the step the broadphase still holds the old box, and rays would miss
    // the body at its new place. A body outside the world has no box to update.
    if (inWorld_) world_->bulletWorld()->updateSingleAabb(rigid_.get());
}

// Saves the velocities that velocityBeforeStepAt() reads. It has to run before the step, because
// the solver overwrites the live values when it resolves contacts.
void Body::rememberVelocity() {
    velocityBefore_ = toGlm(rigid_->getLinearVelocity());
    angularVelocityBefore_ = toGlm(rigid_->getAngularVelocity());
}

glm::vec3 Body::velocityBeforeStepAt(const glm::vec3& worldPoint) const {
    if (type_ == BodyType::Kinematic) return velocityAtPoint(worldPoint);  // known only once stepped
    if (type_ == BodyType::Static) return glm::vec3(0.0f);
    return velocityBefore_ + glm::cross(angularVelocityBefore_, worldPoint - worldCentreOfMass());
}

Collider* Body::childCollider(int index) const {
    // Bullet uses -1 where no child is named, so a bad index is answered with nullptr.
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

// ---- state ---------------------------------------------------------------------------------------

void Body::setEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) return;
    enabled_ = enabled;
    if (enabled_)
        addToWorld();
    else
        removeFromWorld();
    // Vehicles and joints are told last, when the body has already entered or left the world.
    world_->vehiclesFollow(this);
    world_->jointsFollow(this);
}

void Body::setType(BodyType type) {
    if (type == type_ || destroyed_) return;
    const BodyType before = type_;
    type_ = type;
    if (before == BodyType::Kinematic) {
        // A kinematic body's velocity is only its last move; the freed body starts at rest.
        rigid_->setLinearVelocity(btVector3(0, 0, 0));
        rigid_->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Drops a kinematic move still waiting for the next step, so it is not taken for motion under
    // the new type.
    rigid_->setInterpolationWorldTransform(rigid_->getWorldTransform());
    rigid_->clearForces();
    // Mass and flags follow from the type, and Bullet sorts bodies into static and moving ones
    // when they are added, so the body has to re-enter.
    rebuild();
}

// Passing false makes the body dynamic whatever it was before, static included.
void Body::setKinematic(bool kinematic) { setType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

// ---- pose ----------------------------------------------------------------------------------------

glm::quat Body::rotation() const { return toGlm(rigid_->getWorldTransform().getRotation()); }

// Undoes the offset applied in setPose(): with no rotation, a Bullet origin at y = 0.5 and a
// centre of mass at y = -0.5 give a position of y = 1.
glm::vec3 Body::position() const {
    const btTransform& t = rigid_->getWorldTransform();
    return toGlm(t.getOrigin()) - toGlm(t.getRotation()) * centreOfMass_;
}

glm::vec3 Body::worldCentreOfMass() const { return toGlm(rigid_->getWorldTransform().getOrigin()); }

void Body::setPose(const glm::vec3& position, const glm::quat& rotation) {
    if (!finite(position) || !usableRotation(rotation)) {
        log::error(fmt::format("physics: Body {}: setPose ignored, position or rotation is not a finite pose", id_));
        return;
    }
    // Callers may pass a quaternion that is not of unit length; it is normalised before it turns
    // the offset.
    const glm::quat r = glm::normalize(rotation);
    const btTransform t = toBt(position + r * centreOfMass_, r);
    rigid_->setWorldTransform(t);
    // A kinematic body keeps where it was: the step works out the velocity of the move.
    if (type_ != BodyType::Kinematic) rigid_->setInterpolationWorldTransform(t);
    syncTriggers();
    updateBroadphase();
}

void Body::setPosition(const glm::vec3& position) { setPose(position, rotation()); }
// The origin is read before the turn and kept, so the body pivots about its origin and not about
// its centre of mass.
void Body::setRotation(const glm::quat& rotation) { setPose(position(), rotation); }

void Body::teleport(const glm::vec3& position, const glm::quat& rotation) {
    setPose(position, rotation);
    // With both transforms equal the next step sees no move, so a kinematic body gets no velocity
    // from the jump.
    rigid_->setInterpolationWorldTransform(rigid_->getWorldTransform());
}

// ---- motion --------------------------------------------------------------------------------------

glm::vec3 Body::linearVelocity() const { return toGlm(rigid_->getLinearVelocity()); }
glm::vec3 Body::angularVelocity() const { return toGlm(rigid_->getAngularVelocity()); }

void Body::setLinearVelocity(const glm::vec3& velocity) {
    if (!finite(velocity)) {
        log::error(fmt::format("physics: Body {}: setLinearVelocity ignored, velocity is not finite", id_));
        return;
    }
    // Kinematic and static bodies ignore the call without a message; only a value that is not
    // finite is logged.
    if (dynamic()) rigid_->setLinearVelocity(toBt(velocity));
}

void Body::setAngularVelocity(const glm::vec3& velocity) {
    if (!finite(velocity)) {
        log::error(fmt::format("physics: Body {}: setAngularVelocity ignored, velocity is not finite", id_));
        return;
    }
    if (dynamic()) rigid_->setAngularVelocity(toBt(velocity));
}

// Adds the spin's share to the linear velocity. Turning at (0, 2, 0), a point 3 along x from the
// centre of mass gains (0, 0, -6).
glm::vec3 Body::velocityAtPoint(const glm::vec3& worldPoint) const {
    return linearVelocity() + glm::cross(angularVelocity(), worldPoint - worldCentreOfMass());
}

void Body::setMass(float mass) {
    // Written as a negation so that NaN is refused as well. The old mass stays in force.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        log::error(fmt::format("physics: Body {}: mass must be > 0 (got {}), keeping {}", id_, mass, mass_));
        return;
    }
    mass_ = mass;
    applyMassProperties();
}

void Body::setCentreOfMass(const glm::vec3& local) {
    if (!finite(local)) {
        log::error(fmt::format("physics: Body {}: centre of mass is not finite, ignored", id_));
        return;
    }
    // Keep the body's origin where it is; only the point Bullet integrates about moves.
    const btTransform before = rigid_->getWorldTransform();
    const btTransform beforeInterpolated = rigid_->getInterpolationWorldTransform();
    // The offset is turned into world axes before it moves the Bullet origin. For an upright body
    // at y = 1, moving the centre from 0 to -0.5 puts the Bullet origin at 0.5, and position()
    // still returns 1.
    const btVector3 shift = before.getBasis() * toBt(local - centreOfMass_);
    // The second transform is shifted by its own rotation, so a waiting kinematic move keeps its
    // start and the shift does not show up as velocity.
    const btVector3 shiftInterpolated = beforeInterpolated.getBasis() * toBt(local - centreOfMass_);
    centreOfMass_ = local;
    btTransform t = before;
    t.setOrigin(before.getOrigin() + shift);
    btTransform ti = beforeInterpolated;
    ti.setOrigin(beforeInterpolated.getOrigin() + shiftInterpolated);
    rigid_->setWorldTransform(t);
    rigid_->setInterpolationWorldTransform(ti);
    // Child offsets and inertia are measured from the centre of mass, so both must be made again.
    rebuild();
}

namespace {
// Zero is allowed and means no drag; NaN fails the comparison and infinity the second test.
bool validDrag(float drag) { return drag >= 0.0f && std::isfinite(drag); }
}  // namespace

void Body::setLinearDrag(float drag) {
    if (!validDrag(drag)) {
        log::error(fmt::format("physics: Body {}: linear drag must be >= 0 (got {}), keeping {}", id_, drag, linearDrag_));
        return;
    }
    linearDrag_ = drag;
    applyDamping();
}

void Body::setAngularDrag(float drag) {
    if (!validDrag(drag)) {
        log::error(fmt::format("physics: Body {}: angular drag must be >= 0 (got {}), keeping {}", id_, drag, angularDrag_));
        return;
    }
    angularDrag_ = drag;
    applyDamping();
}

void Body::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    // Gravity is applied together with the type there. On a body that is not dynamic the wish is
    // only stored and takes effect when it becomes dynamic.
    applyMassProperties();
}

void Body::setAngularFactor(const glm::vec3& factor) {
    if (!finite(factor)) {
        log::error(fmt::format("physics: Body {}: angular factor is not finite, ignored", id_));
        return;
    }
    // Kept in a member because applyMassProperties() sets the factors again on every rebuild.
    angularFactor_ = factor;
    rigid_->setAngularFactor(toBt(factor));
}

void Body::setLinearFactor(const glm::vec3& factor) {
    if (!finite(factor)) {
        log::error(fmt::format("physics: Body {}: linear factor is not finite, ignored", id_));
        return;
    }
    linearFactor_ = factor;
    rigid_->setLinearFactor(toBt(factor));
}

void Body::setContinuousCollision(bool on) {
    // The wish is remembered even while the body has no colliders; rebuild() applies it once there
    // are some.
    continuous_ = on;
    applyContinuous();
}

// ---- forces --------------------------------------------------------------------------------------

void Body::addForce(const glm::vec3& force, ForceMode mode) {
    if (!dynamic() || !finite(force)) return;
    // Bullet divides by the mass, so the two mass-free modes multiply by it first: an acceleration
    // of 2 on a mass of 3 becomes a force of 6. Forces add up until the step, while impulses
    // change the velocity at once.
    switch (mode) {
        case ForceMode::Force: rigid_->applyCentralForce(toBt(force)); break;
        case ForceMode::Acceleration: rigid_->applyCentralForce(toBt(force * mass_)); break;
        case ForceMode::Impulse: rigid_->applyCentralImpulse(toBt(force)); break;
        case ForceMode::VelocityChange: rigid_->applyCentralImpulse(toBt(force * mass_)); break;
    }
}

void Body::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (!dynamic() || !finite(force) || !finite(worldPoint)) return;
    // Bullet expects the point relative to the centre of mass, in world axes. A push off the
    // centre also turns the body.
    const btVector3 arm = toBt(worldPoint - worldCentreOfMass());
    switch (mode) {
        case ForceMode::Force: rigid_->applyForce(toBt(force), arm); break;
        case ForceMode::Acceleration: rigid_->applyForce(toBt(force * mass_), arm); break;
        case ForceMode::Impulse: rigid_->applyImpulse(toBt(force), arm); break;
        case ForceMode::VelocityChange: rigid_->applyImpulse(toBt(force * mass_), arm); break;
    }
}

void Body::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!dynamic() || !finite(torque)) return;
    // Mass-free modes scale by the world inertia tensor, so the angular change is as given.
    auto inertiaTimes = [&](const glm::vec3& v) {
        // Bullet stores the inverse inertia, so it is inverted back here; an axis with inverse 0
        // cannot turn and gets no torque. The vector goes into body axes, is scaled and comes
        // back: an inertia of 2 and a wanted acceleration of 3 give a torque of 6.
        const btVector3 inv = rigid_->getInvInertiaDiagLocal();
        const btVector3 diag(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0, inv.z() != 0 ? 1 / inv.z() : 0);
        const btMatrix3x3& basis = rigid_->getWorldTransform().getBasis();
        return basis * (diag * (basis.transpose() * toBt(v)));
    };
    switch (mode) {
        case ForceMode::Force: rigid_->applyTorque(toBt(torque)); break;
        case ForceMode::Acceleration: rigid_->applyTorque(inertiaTimes(torque)); break;
        case ForceMode::Impulse: rigid_->applyTorqueImpulse(toBt(torque)); break;
        case ForceMode::VelocityChange: rigid_->applyTorqueImpulse(inertiaTimes(torque)); break;
    }
}

void Body::addExplosionForce(float strength, const glm::vec3& centre, float radius, float upwardsModifier,
                             ForceMode mode) {
    if (!dynamic()) return;
    if (!std::isfinite(strength) || !finite(centre) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
        log::error(fmt::format("physics: Body {}: addExplosionForce ignored, arguments are not finite", id_));
        return;
    }
    const glm::vec3 com = worldCentreOfMass();
    const float distance = glm::length(com - centre);
    float falloff = 1.0f;
    if (radius > 0.0f) {
        // Range and falloff use the true centre; only the direction uses the lowered one. A
        // strength of 100 with radius 10 at distance 4 pushes with 60.
        if (distance > radius) return;
        falloff = 1.0f - distance / radius;
    }
    const glm::vec3 apparentCentre = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 direction = com - apparentCentre;
    const float length = glm::length(direction);
    direction = length > 1e-6f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
    // The push acts on the centre of mass, so an explosion moves the body without spinning it.
    addForce(direction * (strength * falloff), mode);
}

}  // namespace engine::physics
