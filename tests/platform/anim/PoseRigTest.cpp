// PoseRig: a figure's joints follow the pose its animator plays, back to rest between clips.
#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {
namespace {

// A leg that swings in "Walk" (the knee bends, the hips bob) and a "Stand" clip that only moves
// the head, so switching shows which joints return to rest.
constexpr const char* kFigure = R"([
  {"name": "Walker", "components": [
     {"type": "Animator", "controller": {
        "states": [{"name": "Walk", "length": 1, "loop": true, "clip": "walk"},
                   {"name": "Stand", "length": 1, "loop": true, "clip": "stand"}],
        "clips": {"walk": {"knee.x": [[0, 0], [0.5, 40], [1, 0]], "hips.py": [[0, 0.1]],
                           "tail.x": [[0, 5]], "knee.q": [[0, 1]]},
                  "stand": {"head.y": [[0, 30]]}}}},
     {"type": "PoseRig"}],
   "children": [
     {"name": "hips", "position": [0, 1, 0], "children": [
        {"name": "knee", "position": [0, -0.45, 0], "rotation": [0, 0, 10]},
        {"name": "head", "position": [0, 0.6, 0]}]}]}
])";

class PoseRigTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerAnimTypes();
        load(kFigure);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) world->frame(1.0f / 64.0f);
    }
    Transform& joint(const std::string& path) { return object("Walker/" + path).transform(); }
};

TEST_F(PoseRigTest, JointsTakeTheClipsAnglesAndOffsetsOnTopOfTheirRestPose) {
    step(16);  // a quarter of the walk: knee at 20 degrees
    const Quat rest = fromEuler({0, 0, 10});
    EXPECT_TRUE(approximatelyEqual(joint("hips/knee").localRotation, rest * fromEuler({20, 0, 0})));
    EXPECT_FLOAT_EQ(joint("hips").localPosition.y, 1.1f) << "offset added to the rest place";
    EXPECT_FLOAT_EQ(joint("hips/knee").localPosition.y, -0.45f) << "no offset channel: rest place";
    step(16);
    EXPECT_TRUE(approximatelyEqual(joint("hips/knee").localRotation, rest * fromEuler({40, 0, 0})));
}

TEST_F(PoseRigTest, JointsTheNewClipLeavesOutReturnToRest) {
    step(16);
    component<Animator>("Walker").play("Stand");
    step(1);
    EXPECT_TRUE(approximatelyEqual(joint("hips/knee").localRotation, fromEuler({0, 0, 10})));
    EXPECT_FLOAT_EQ(joint("hips").localPosition.y, 1.0f);
    EXPECT_TRUE(approximatelyEqual(joint("hips/head").localRotation, fromEuler({0, 30, 0})));
}

TEST_F(PoseRigTest, MissingJointsAndUnknownSuffixesAreReportedOnceAndIgnored) {
    step(30);
    int missing = 0, suffix = 0;
    for (const auto& line : lines()) {
        missing += line.find("no joint 'tail'") != std::string::npos;
        suffix += line.find("'knee.q'") != std::string::npos;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(suffix, 1);
    EXPECT_EQ(component<PoseRig>("Walker").jointCount(), 2u) << "knee and hips (tail is absent)";
}

}  // namespace
}  // namespace engine::test
