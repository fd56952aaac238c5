/*
 * Ties two bodies together with a Bullet cone-twist constraint built from one world pivot and
 * axis. The constructor expresses that frame relative to each rigid body, then follow adds or
 * removes the constraint as the bodies enter and leave the world.
 */
#include "platform/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Body.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::physics {

namespace {

// The shortest rotation taking +x onto `axis` (unit).
glm::quat fromXTo(const glm::vec3& axis) {
    const float d = axis.x;
    // Facing -x, both 1 + d and the cross product vanish, leaving nothing to normalise.
    if (d < -0.9999f) return glm::quat(0.0f, 0.0f, 1.0f, 0.0f);  // half a turn about y
    const glm::vec3 c = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), axis);
    // Adding 1 to the cosine halves the angle, as a quaternion needs. For +y, d is 0 and c is (0,
    // 0, 1), which normalises to a quarter turn about z.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

Joint::Joint(PhysicsWorld& world, const JointDesc& desc) : world_(&world), a_(desc.a), b_(desc.b) {
    // The joint frame: its x axis is the twist axis (Bullet's cone-twist convention).
    const glm::vec3 axis = glm::normalize(desc.axis);
    const glm::quat toAxis = fromXTo(axis);
    const btTransform pivot = toBt(desc.pivot, toAxis);
    btRigidBody* ra = a_->bulletBody();
    btRigidBody* rb = b_->bulletBody();
    const btTransform inA = ra->getWorldTransform().inverse() * pivot;
    const btTransform inB = rb->getWorldTransform().inverse() * pivot;
    constraint_ = std::make_unique<btConeTwistConstraint>(*ra, *rb, inA, inB);
    constraint_->setLimit(desc.swingLimit, desc.swingLimit, desc.twistLimit);
    follow();
}

Joint::~Joint() { remove(); }

void Joint::follow() {
    const bool want = a_->inWorld() && b_->inWorld() && !a_->destroyed() && !b_->destroyed();
    if (want == inWorld_) return;
    if (want)
        world_->bulletWorld()->addConstraint(constraint_.get(), true);
    else
        world_->bulletWorld()->removeConstraint(constraint_.get());
    inWorld_ = want;
}

void Joint::remove() {
    if (!inWorld_) return;
    world_->bulletWorld()->removeConstraint(constraint_.get());
    inWorld_ = false;
}

}  // namespace engine::physics
