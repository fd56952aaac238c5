/*
 * Computes world poses on demand by walking up the parents. No world value is stored, so a write
 * to a local field shows at once in the object and its descendants, and a query costs more the
 * deeper the object lies. The world setters convert into the parent's space and write local fields
 * only. Re-parenting moves the object between its parent or the world's roots and its new place,
 * then uses those setters to restore the pose.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace engine {

Transform& Transform::root() const { return gameObject().root().transform(); }

// Read from right to left: a point is scaled first, then rotated, then moved.
glm::mat4 Transform::localMatrix() const {
    return glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
           glm::scale(glm::mat4(1.0f), localScale);
}

glm::mat4 Transform::localToWorld() const {
    if (Transform* p = parent()) return p->localToWorld() * localMatrix();
    return localMatrix();
}

// With a parent at x = 1 of scale 2 and no rotation, a local x of 3 gives 1 + 2 × 3 = 7.
Vec3 Transform::position() const {
    if (Transform* p = parent()) return p->transformPoint(localPosition);
    return localPosition;
}

void Transform::setPosition(const Vec3& world) {
    if (Transform* p = parent()) {
        // Inverts the parent's matrix, so no scale up the chain may be zero.
        localPosition = p->inverseTransformPoint(world);
    } else {
        localPosition = world;
    }
}

Quat Transform::rotation() const {
    // Normalized at each level so that rounding does not build up along the chain.
    if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation);
    return localRotation;
}

void Transform::setRotation(const Quat& world) {
    if (Transform* p = parent()) {
        // World is parent × local, so local is the parent's inverse × world.
        localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
    } else {
        localRotation = glm::normalize(world);
    }
}

// Multiplies scales component by component and ignores the rotations between levels.
Vec3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->lossyScale() * localScale;
    return localScale;
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * glm::vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

// Uses rotation alone: position and scale have no effect, and the length is kept.
Vec3 Transform::transformDirection(const Vec3& local) const { return rotation() * local; }

Vec3 Transform::inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

void Transform::rotate(const Vec3& eulerDegrees) { localRotation = glm::normalize(localRotation * fromEuler(eulerDegrees)); }

void Transform::lookAt(const Vec3& worldTarget, const Vec3& up) {
    const Vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-9f) return;
    setRotation(lookRotation(dir, up));
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    GameObject& self = gameObject();
    GameObject* oldParent = self.parent();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (oldParent == target) return;
    if (target && (target == &self || target->isDescendantOf(self))) return;  // no cycles

    // Read before detaching, while the old parent still determines the pose.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = self.activeInHierarchy();

    World* world = self.world();
    // Holds a reference while the object is between owners.
    std::shared_ptr<GameObject> holder;
    if (oldParent) {
        holder = oldParent->detachChild(self);
    } else if (world) {
        holder = world->takeRoot(self);
    }
    if (!holder) holder = self.shared_from_this();

    if (target) {
        target->attachChild(holder, target->childCount());
    } else if (world) {
        world->putRoot(holder);
    }

    if (keepWorldPose) {
        // Must follow the attachment, as the setters convert through the new parent.
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1.0f);
        // A world scale of 6 under a parent of scale 2 gives a local scale of 3.
        localScale = worldScale / parentScale;
    }

    // Activity depends on the parents too, so the move alone can change it. The world is told only
    // on a change, once the pose is final.
    const bool isActive = self.activeInHierarchy();
    if (world && wasActive != isActive) {
        if (isActive) {
            world->objectActivated(self);
        } else {
            world->objectDeactivated(self);
        }
    }
}

}  // namespace engine
