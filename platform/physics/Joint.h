// platform/physics/Joint.h — a ball-and-socket joint with limits between two bodies (the
// limbs of a thrown-out driver figure).
//
// Built by PhysicsWorld::createJoint; the world owns it. Destroying either body destroys the
// joint. The joint acts while both bodies take part in the world (disabling one takes it out
// until both are back). Jointed bodies do not touch each other.
#pragma once

#include <memory>

#include "platform/physics/PhysicsTypes.h"

class btConeTwistConstraint;

namespace engine::physics {

class PhysicsWorld;

struct JointDesc {
    Body* a = nullptr;
    Body* b = nullptr;
    glm::vec3 pivot{0.0f};            // world point the two bodies share
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // world direction the limb twists about
    float swingLimit = 0.8f;          // radians either way off the axis
    float twistLimit = 0.5f;          // radians either way about it
};

class Joint {
public:
    ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    Body* bodyA() const { return a_; }
    Body* bodyB() const { return b_; }
    // Acting now: both bodies are in the world.
    bool active() const { return inWorld_; }
    btConeTwistConstraint* bulletConstraint() const { return constraint_.get(); }

private:
    friend class PhysicsWorld;
    Joint(PhysicsWorld& world, const JointDesc& desc);
    void follow();  // in the world exactly while both bodies are
    void remove();

    PhysicsWorld* world_;
    Body* a_;
    Body* b_;
    std::unique_ptr<btConeTwistConstraint> constraint_;
    bool inWorld_ = false;
};

}  // namespace engine::physics
