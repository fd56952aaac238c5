// Ball joints with limits: what holds a thrown-out figure's limbs together.
#include "platform/physics/Joint.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

class JointTest : public PhysicsTest {
protected:
    // A fixed anchor with a 1 kg box hanging 1 m below it on a joint at the anchor's centre.
    void SetUp() override {
        anchor = addBoxBody({0, 5, 0}, BodyType::Kinematic, false);
        limb = addBoxBody({1.0f, 5, 0}, BodyType::Dynamic, true);
        JointDesc d;
        d.a = anchor;
        d.b = limb;
        d.pivot = {0, 5, 0};
        d.axis = {1, 0, 0};
        d.swingLimit = 3.0f;
        d.twistLimit = 0.3f;
        joint = world.createJoint(d);
    }
    Body* anchor = nullptr;
    Body* limb = nullptr;
    Joint* joint = nullptr;
};

TEST_F(JointTest, HoldsTheLimbAtItsDistanceWhileItSwingsDown) {
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(joint->active());
    steps(200);
    EXPECT_NEAR(glm::length(limb->position() - anchor->position()), 1.0f, 0.05f);
    EXPECT_LT(limb->position().y, 4.5f);  // swung down under the anchor
    // Jointed bodies never touch: no contact events between them.
    for (const Event& e : world.events()) EXPECT_NE(e.kind, EventKind::CollisionEnter);
}

TEST_F(JointTest, ADisabledBodyTakesTheJointOutUntilItIsBack) {
    limb->setEnabled(false);
    EXPECT_FALSE(joint->active());
    steps(5);
    limb->setEnabled(true);
    EXPECT_TRUE(joint->active());
    steps(100);
    EXPECT_NEAR(glm::length(limb->position() - anchor->position()), 1.0f, 0.05f);
}

TEST_F(JointTest, DestroyingABodyDestroysItsJointsAndBadJointsAreRefused) {
    ASSERT_EQ(world.jointCount(), 1u);
    world.destroyBody(limb);
    EXPECT_EQ(world.jointCount(), 0u);
    steps(3);
    JointDesc same;
    same.a = anchor;
    same.b = anchor;
    EXPECT_EQ(world.createJoint(same), nullptr);
    JointDesc noAxis;
    noAxis.a = anchor;
    noAxis.b = addBoxBody({0, 0, 0});
    noAxis.axis = {0, 0, 0};
    EXPECT_EQ(world.createJoint(noAxis), nullptr);
    EXPECT_EQ(errorsLogged().size(), 2u);
}

}  // namespace
}  // namespace engine::physics::test
