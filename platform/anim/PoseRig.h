// platform/anim/PoseRig.h — moves a figure's joints to the pose its Animator plays.
//
// The figure is a tree of pivot objects (hips, knees, shoulders...) each holding its visible
// limb. Every frame, after the animators have stepped, each channel of the current pose moves
// the descendant object named before the dot:
//   "leftKnee.x" / ".y" / ".z"     degrees about that local axis, on top of the rest pose
//   "hips.px" / ".py" / ".pz"      metres of offset along that local axis from the rest place
// A joint that the current clip does not mention goes back to its rest pose, so switching from
// walking to standing straightens the legs. The rest pose is how the joints stand in the scene.
// A channel naming no joint, or with another suffix, is logged once and ignored.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Animator;

class PoseRig : public Component {
public:
    Ref<Animator> animator;  // empty: the Animator on this object

    // Joints moved so far (found by a channel name), for tests and the inspector.
    size_t jointCount() const { return joints_.size(); }

    void lateUpdate() override;

private:
    struct Joint {
        Ref<Transform> transform;
        Vec3 restPosition{0.0f};
        Quat restRotation{1, 0, 0, 0};
        Vec3 angles{0.0f};
        Vec3 offset{0.0f};
    };
    Joint* jointFor(std::string_view name);

    std::unordered_map<std::string, Joint> joints_;
    std::vector<std::string> missing_;      // joint names already reported absent
    std::vector<std::string> badChannels_;  // channel names already reported unreadable
};
REFLECT(PoseRig, FIELD(animator))

}  // namespace engine
