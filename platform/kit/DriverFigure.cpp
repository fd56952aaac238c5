/*
 * Swaps a seated figure for a ragdoll built from simple shapes. goLimp hides the existing
 * children, creates one child with a collider and a body per entry of kParts, joins the limbs to
 * the torso as kJoints lists them, and then sets the bodies moving. The two tables and the bodies
 * list share one index order. Parts are held weakly, while the joints live in the physics backend
 * and are given back in onDestroy.
 */
#include "platform/kit/DriverFigure.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Joint.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

namespace {

// A standing figure about 1.8 m tall, feet at the origin, facing +z.
struct PartSpec {
    const char* name;
    PrimitiveShape shape;
    Vec3 centre;
    Vec3 size;       // box
    float radius;    // sphere, capsule
    float height;    // capsule (along y)
    // Share of the figure's whole mass. The shares add up to 1, so a mass of 80 gives a torso of
    // 36.
    float massShare;
};
// The order matters: kJoints refers to these entries by index, and the torso must stay first.
const PartSpec kParts[] = {
    {"Torso", PrimitiveShape::Box, {0.0f, 1.2f, 0.0f}, {0.4f, 0.6f, 0.22f}, 0.0f, 0.0f, 0.45f},
    {"Head", PrimitiveShape::Sphere, {0.0f, 1.65f, 0.0f}, {}, 0.12f, 0.0f, 0.08f},
    {"ArmL", PrimitiveShape::Capsule, {-0.3f, 1.17f, 0.0f}, {}, 0.06f, 0.6f, 0.06f},
    {"ArmR", PrimitiveShape::Capsule, {0.3f, 1.17f, 0.0f}, {}, 0.06f, 0.6f, 0.06f},
    {"LegL", PrimitiveShape::Capsule, {-0.11f, 0.45f, 0.0f}, {}, 0.08f, 0.88f, 0.175f},
    {"LegR", PrimitiveShape::Capsule, {0.11f, 0.45f, 0.0f}, {}, 0.08f, 0.88f, 0.175f},
};
// Joints to the torso (part index 0): where, and the limb's twist axis (figure frame).
struct JointSpec {
    int part;
    Vec3 pivot;
    Vec3 axis;
    float swing;
    float twist;
};
// Pivots sit where the shapes meet: the torso box spans y 0.9 to 1.5, so the legs hang from its
// underside at 0.9, and the neck at 1.52 lies just under the head's lowest point, 1.53.
const JointSpec kJoints[] = {
    {1, {0.0f, 1.52f, 0.0f}, {0, 1, 0}, 0.6f, 0.5f},
    {2, {-0.24f, 1.45f, 0.0f}, {0, -1, 0}, 1.4f, 0.6f},
    {3, {0.24f, 1.45f, 0.0f}, {0, -1, 0}, 1.4f, 0.6f},
    {4, {-0.11f, 0.9f, 0.0f}, {0, -1, 0}, 1.0f, 0.3f},
    {5, {0.11f, 0.9f, 0.0f}, {0, -1, 0}, 1.0f, 0.3f},
};

}  // namespace

// Leaves out parts that are gone or marked destroyed. The pointers own nothing, so they should not
// be kept.
std::vector<GameObject*> DriverFigure::parts() const {
    std::vector<GameObject*> out;
    for (const auto& p : parts_)
        if (auto o = p.lock(); o && !o->isDestroyed()) out.push_back(o.get());
    return out;
}

void DriverFigure::goLimp(const std::string& clip, Vec3 velocity) {
    // Only the first call counts; a later one changes neither the clip nor the velocity.
    if (limp_) return;
    limp_ = true;
    deathClip = clip;
    if (Animator* a = getComponent<Animator>(); a && !clip.empty()) a->play(clip);
    GameObject& figure = gameObject();
    // The seated look gives way to the ragdoll.
    for (const auto& child : figure.children()) child->setActive(false);

    std::vector<Rigidbody*> bodies;
    // Runs after the children are hidden, so that the new parts, children too, stay shown.
    for (const PartSpec& spec : kParts) {
        GameObject& part = figure.createChild(spec.name);
        part.layer = figure.layer;
        part.tag = figure.tag;
        part.transform().localPosition = spec.centre;
        auto* renderer = part.addComponent<MeshRenderer>();
        renderer->mesh.shape = spec.shape;
        renderer->mesh.size = spec.size;
        renderer->mesh.radius = spec.radius;
        renderer->mesh.height = spec.height;
        renderer->materials = materials;
        if (spec.shape == PrimitiveShape::Box) {
            part.addComponent<BoxCollider>()->size = spec.size;
        } else if (spec.shape == PrimitiveShape::Sphere) {
            part.addComponent<SphereCollider>()->radius = spec.radius;
        } else {
            auto* c = part.addComponent<CapsuleCollider>();
            c->radius = spec.radius;
            c->height = spec.height;
        }
        auto* rb = part.addComponent<Rigidbody>();
        // The total is held at 1 or more, so a zero or negative mass still gives each part a
        // positive one.
        rb->mass = std::max(mass, 1.0f) * spec.massShare;
        rb->angularDrag = 0.5f;
        rb->continuousCollision = true;
        parts_.push_back(part.weak_from_this());
        bodies.push_back(rb);
    }
    // Every body is set up before the joints, since each joint needs the torso's and the limb's
    // body at once.
    for (Rigidbody* rb : bodies) rb->applySettings();
    auto& backend = PhysicsSystem::of(world()).backend();
    const Transform& at = figure.transform();
    for (const JointSpec& j : kJoints) {
        physics::Body* torso = bodies[0]->body();
        physics::Body* limb = bodies[static_cast<size_t>(j.part)]->body();
        // A missing body costs only this joint; the other limbs are still attached.
        if (!torso || !limb) continue;
        physics::JointDesc d;
        d.a = torso;
        d.b = limb;
        // The tables are in the figure's frame, the joint in world space: with an unturned,
        // unscaled figure at (10, 0, 5) the neck pivot lands at (10, 1.52, 5).
        d.pivot = at.transformPoint(j.pivot);
        d.axis = at.transformDirection(j.axis);
        d.swingLimit = j.swing;
        d.twistLimit = j.twist;
        if (physics::Joint* joint = backend.createJoint(d)) joints_.push_back(joint);
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Every part starts with the same velocity, so the figure moves off as one; only the torso
        // gets a spin, which reaches the limbs through the joints.
        bodies[i]->setVelocity(velocity);
        // A little tumble so no two falls look alike.
        if (i == 0) bodies[i]->setAngularVelocity(Vec3(world().random().range(-2.0f, 2.0f), 0.0f,
                                                       world().random().range(-2.0f, 2.0f)));
    }
}

// Joints are raw pointers into the backend, so each is destroyed only if the backend still has it,
// and none when the world has no physics system left.
void DriverFigure::onDestroy() {
    if (auto system = PhysicsSystem::find(world()))
        for (physics::Joint* j : joints_)
            if (system->backend().hasJoint(j)) system->backend().destroyJoint(j);
    joints_.clear();
}

}  // namespace engine
