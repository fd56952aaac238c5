// Scene glue that calls operations when tagged objects enter or leave a volume.
#include "tests/platform/physics/scene/PhysicsSceneFixture.h"

#include "platform/physics/scene/VolumeCalls.h"

namespace engine::test {
namespace {

// Moves a box with a body in and out of a trigger volume and counts the operations the volume
// calls on another object. The volume's enter and exit lists hold bindings that name a target
// object, a component type and an operation, which reach this component through its reflected
// names. The tests vary the tag filter and the once flag and read the two counters after each
// pass.
class Counter : public Component {
public:
    int entered = 0;
    int left = 0;
    void Enter() { ++entered; }
    void Leave() { ++left; }
};
REFLECT(Counter, FIELD(entered), FIELD(left), OPERATION(Enter), OPERATION(Leave))

class VolumeCallsTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        // The bindings refer to the component by the name "Counter", so the type is registered
        // while the scene is being set up.
        TypeRegistry::instance().add<Counter>();
        GameObject& target = object("Gate");
        counter = target.addComponent<Counter>();
        GameObject& zone = volume("Zone", {0, 0, 0}, {4, 4, 4});
        calls = zone.addComponent<VolumeCalls>();
        calls->onEnter.push_back(binding("Enter"));
        calls->onExit.push_back(binding("Leave"));
        visitor = &object("Visitor", {0, 0, -10});
        box(*visitor);
        body(*visitor, false);
        steps(1);
    }
    CallBinding binding(const std::string& op) {
        CallBinding b;
        // Looks the target up by name, so SetUp must create "Gate" before it makes any binding.
        b.target = Ref<GameObject>(world->find("Gate")->shared_from_this());
        b.component = "Counter";
        b.operation = op;
        return b;
    }
    // One full visit: the volume reaches 2 m from the origin, so z 0 is inside and z -10 well
    // outside. Steps run after each move so that the enter and the exit are both noticed.
    void passThrough() {
        visitor->transform().localPosition = {0, 0, 0};
        steps(2);
        visitor->transform().localPosition = {0, 0, -10};
        steps(2);
    }

    Counter* counter = nullptr;
    VolumeCalls* calls = nullptr;
    GameObject* visitor = nullptr;
};

TEST_F(VolumeCallsTest, AnyTagWhenTheFilterIsEmpty) {
    passThrough();
    passThrough();
    EXPECT_EQ(counter->entered, 2);
    EXPECT_EQ(counter->left, 2);
}

TEST_F(VolumeCallsTest, TagFilterOnTheObjectOrItsBody) {
    calls->tag = "Player";
    passThrough();
    EXPECT_EQ(counter->entered, 0);
    visitor->tag = "Player";
    passThrough();
    EXPECT_EQ(counter->entered, 1);
    // A child collider of a tagged body counts too.
    visitor->tag = "Untagged";
    GameObject& root = object("Truck", {0, 0, -10});
    root.tag = "Player";
    body(root, false);
    GameObject& bed = object("Bed", {0, 0, 0}, &root);
    box(bed);
    steps(1);
    root.transform().localPosition = {0, 0, 0};
    steps(2);
    // Bed carries the collider but was never given the tag; the count rises from 1 to 2 through
    // the tag on Truck, which has the body.
    EXPECT_EQ(counter->entered, 2);
}

TEST_F(VolumeCallsTest, OnceRunsEachListOnce) {
    calls->once = true;
    passThrough();
    passThrough();
    EXPECT_EQ(counter->entered, 1);
    // Each list is used up separately: the first enter does not stop the first exit from being
    // called.
    EXPECT_EQ(counter->left, 1);
}

}  // namespace
}  // namespace engine::test
