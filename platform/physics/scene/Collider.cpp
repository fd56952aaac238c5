/*
 * Keeps a backend collider matched to a scene component. Enabling registers the component and
 * syncs it; each sync compares the component and its object with the values last given to the
 * backend and pushes only the differences. A new parent chain may mean another body, in which case
 * the backend collider is destroyed and made again. Disabling keeps the backend collider for
 * later, while destroying the component releases it. inLine asks the same questions as syncNow
 * without writing, so a new test in one needs its counterpart in the other.
 */
#include "platform/physics/scene/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

namespace {

// The pose of `object` in the frame of `ancestor` (its scaled local frame), from the local
// values alone: rigidly attached children give the same numbers every step however the body
// moves, so they never look moved.
void relativePose(const GameObject& object, const GameObject& ancestor, Vec3& position, Quat& rotation) {
    position = Vec3(0.0f);
    rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    Vec3 scale(1.0f);
    // Climbs from the object, applying each transform to the result so far, and stops before the
    // ancestor's own. A child at (1, 0, 0) under a parent at (0, 3, 0) with scale 2 ends at (2, 3,
    // 0). If both are the same object, the pose is the identity.
    for (const GameObject* o = &object; o && o != &ancestor; o = o->parent()) {
        const Transform& t = o->transform();
        position = t.localPosition + t.localRotation * (t.localScale * position);
        rotation = t.localRotation * rotation;
        scale = t.localScale * scale;
    }
    rotation = glm::normalize(rotation);
}

int layerOf(const GameObject& object) {
    if (object.layer >= 0 && object.layer < physics::kLayerCount) return object.layer;
    log::warnOnce("physics.layer." + object.path(),
                  "physics: " + object.path() + " has layer " + std::to_string(object.layer) +
                      ", outside 0..31; its colliders use layer 0");
    return 0;
}

}  // namespace

void Collider::onEnable() {
    PhysicsSystem& system = PhysicsSystem::of(world());
    system.addCollider(*this);
    // A collider kept from an earlier enable is switched on again; the sync then catches up with
    // changes made while it was off.
    if (handle_) handle_->setEnabled(true);
    sync(system);
}

void Collider::onDisable() {
    if (handle_) handle_->setEnabled(false);
    // The system is only looked up, not created, and may be gone by now.
    if (auto system = PhysicsSystem::find(world())) system->removeCollider(*this);
}

void Collider::onDestroy() {
    if (auto system = PhysicsSystem::find(world())) system->removeCollider(*this);
    destroyHandle();
}

void Collider::poseIn(const WorldPose& own, Vec3& position, Quat& rotation) const {
    const Vec3 offset = own.scale * centre;
    if (body_) {
        Vec3 p;
        Quat r;
        relativePose(gameObject(), body_->gameObject(), p, r);
        // relativePose leaves out the body object's own scale, so it is applied here. The offset
        // already carries the collider's world scale and only needs turning.
        position = body_->pose().scale * p + r * offset;
        rotation = glm::normalize(r * shapeRotation());
    } else {
        position = own.position + own.rotation * offset;
        rotation = glm::normalize(own.rotation * shapeRotation());
    }
}

void Collider::makeHandle(PhysicsSystem& system) {
    const WorldPose own = worldPoseOf(gameObject());
    // Recorded before any early return: after a refusal, syncNow compares against these values to
    // decide whether another try is worthwhile.
    chain_ = own.chain;
    scale_ = own.scale;
    key_ = shapeKey();
    shapeDirty_ = false;
    Rigidbody* rb = gameObject().getComponentInParent<Rigidbody>();
    body_ = rb;
    if (staticOnly() && rb) {
        if (!refused_)
            log::error("physics: " + typeName() + " on " + gameObject().path() +
                       ": a triangle mesh cannot move with the Rigidbody on " + rb->gameObject().path() +
                       "; it takes no part");
        refused_ = true;
        return;
    }
    physics::Body* body = nullptr;
    if (rb) {
        body = rb->ensureBody(system);
        // Returns without setting refused_, so a collider not already marked refused is tried
        // again at the next sync.
        if (!body) return;
    }
    physics::ColliderDesc desc;
    desc.shape = shapeAt(own.scale);
    poseIn(own, desc.position, desc.rotation);
    desc.trigger = trigger_ = isTrigger;
    desc.layer = layer_ = layerOf(gameObject());
    desc.friction = friction_ = friction;
    desc.restitution = restitution_ = restitution;
    desc.owner = this;
    // Remember the pose just handed over, so that the next sync does not take it for a move.
    position_ = desc.position;
    rotation_ = desc.rotation;
    handle_ = system.backend().createCollider(body, desc);
    if (!handle_) {
        if (!refused_)
            log::error("physics: " + typeName() + " on " + gameObject().path() +
                       " was refused (see the line before); it takes no part until its size changes");
        refused_ = true;
        return;
    }
    refused_ = false;
    if (rb) {
        rb->attachCollider(*this);
        system.colliderBusy(*this);
    }
}

void Collider::destroyHandle() {
    if (handle_) {
        // Cut the link back to this component before the backend collider is destroyed.
        handle_->setOwner(nullptr);
        if (auto system = PhysicsSystem::find(world())) system->backend().destroyCollider(handle_);
        handle_ = nullptr;
    }
    if (body_) body_->detachCollider(*this);
    body_ = nullptr;
}

void Collider::bodyGone() {
    // The backend destroyed our collider with its body.
    handle_ = nullptr;
    body_ = nullptr;
    chain_ = 0;  // look for a body again at the next sync
}

bool Collider::sync(PhysicsSystem& system) {
    const bool changed = syncNow(system);
    // Any change restarts the count; static scenery becomes quiet after 50 unchanged syncs in a
    // row.
    if (changed) quietSteps_ = 0;
    else stayedInLine();
    return changed;
}

bool Collider::resizedAt(const WorldPose& own, const std::array<float, 4>& key) const {
    // The scale tolerance absorbs rounding in the world scale. Since scale_ moves only when a
    // change is accepted, slow growth still adds up and is noticed.
    return key != key_ || shapeDirty_ || glm::any(glm::greaterThan(glm::abs(own.scale - scale_), Vec3(1e-6f)));
}

// The tests of syncNow without its effects: any difference says "sync".
bool Collider::inLine() const {
    const WorldPose own = worldPoseOf(gameObject());
    if (own.chain != chain_ || (!handle_ && !refused_)) return false;
    const bool resized = resizedAt(own, shapeKey());
    // A refused collider counts as in line until its shape values or scale change.
    if (!handle_) return !resized;
    // A layer outside 0..31 is left to the sync, which says so once and uses 0.
    if (resized || isTrigger != trigger_ || gameObject().layer != layer_ || friction != friction_ ||
        restitution != restitution_)
        return false;
    Vec3 position;
    Quat rotation;
    poseIn(own, position, rotation);
    // Exact comparison works on a moving body because poseIn then uses local values, not the
    // body's world position.
    return position == position_ && rotation == rotation_;
}

bool Collider::syncNow(PhysicsSystem& system) {
    const WorldPose own = worldPoseOf(gameObject());
    const bool moved = own.chain != chain_;
    if (moved || (!handle_ && !refused_)) {
        // Re-parented (or never placed): it may now belong to another body, or to none.
        Rigidbody* rb = gameObject().getComponentInParent<Rigidbody>();
        // Moved under another parent but still on the same body: the backend collider stays, and
        // the pose test below picks up any new offset.
        if (!handle_ || rb != body_) {
            destroyHandle();
            makeHandle(system);
            return true;
        }
        chain_ = own.chain;
    }
    const std::array<float, 4> key = shapeKey();
    const bool resized = resizedAt(own, key);
    if (!handle_) {
        // Refused before: try again once the designer values change.
        if (resized) {
            // Cleared first so that another refusal is logged again.
            refused_ = false;
            // There is no backend collider here, but body_ may be set and must be let go before
            // makeHandle looks for a body again.
            destroyHandle();
            makeHandle(system);
        }
        return resized;
    }
    bool changed = moved;
    if (resized) {
        key_ = key;
        scale_ = own.scale;
        shapeDirty_ = false;
        handle_->setShape(shapeAt(own.scale));
        changed = true;
    }
    if (isTrigger != trigger_) {
        trigger_ = isTrigger;
        handle_->setTrigger(trigger_);
        changed = true;
    }
    // Compares the layer after mapping: an object on layer 40 counts as 0, so it causes no change
    // once 0 has been given.
    if (const int layer = layerOf(gameObject()); layer != layer_) {
        layer_ = layer;
        handle_->setLayer(layer_);
        changed = true;
    }
    if (friction != friction_ || restitution != restitution_) {
        friction_ = friction;
        restitution_ = restitution;
        // Only the backend gets the clamped values. The raw ones are remembered, so a friction of
        // -1 does not look changed at every sync.
        handle_->setMaterial(std::max(0.0f, friction_), std::max(0.0f, restitution_));
        changed = true;
    }
    Vec3 position;
    Quat rotation;
    poseIn(own, position, rotation);
    if (position != position_ || rotation != rotation_) {
        position_ = position;
        rotation_ = rotation;
        handle_->setLocalPose(position_, rotation_);
        changed = true;
    }
    return changed;
}

}  // namespace engine
