/*
 * Turns the playing pose into joint transforms in three passes: clear the angles and offsets of
 * the joints known so far, fill in the values the pose gives, then write the transforms. Joints
 * are looked up by name on first mention and cached with their rest pose, so each frame is
 * computed from rest and nothing accumulates. Names that fail are remembered too, which keeps the
 * log to one line each.
 */
#include "platform/anim/PoseRig.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins when names repeat. The starting object itself is not considered.
GameObject* findDescendant(const GameObject& from, std::string_view name) {
    for (const auto& child : from.children()) {
        if (child->name == name) return child.get();
        if (GameObject* deeper = findDescendant(*child, name)) return deeper;
    }
    return nullptr;
}

// "leftKnee.x" → ("leftKnee", 'x', rotation); "hips.py" → ("hips", 'y', offset).
struct ChannelName {
    std::string_view joint;
    int axis = -1;
    bool offset = false;
};

// Splits at the last dot, so a joint name may contain dots. "hips.py" gives joint "hips", offset
// true and axis 1; an unknown suffix or an empty joint name leaves axis at -1, which callers take
// as unreadable.
ChannelName parse(std::string_view channel) {
    ChannelName out;
    const size_t dot = channel.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return out;
    out.joint = channel.substr(0, dot);
    std::string_view suffix = channel.substr(dot + 1);
    if (suffix.size() == 2 && suffix[0] == 'p') {
        out.offset = true;
        suffix.remove_prefix(1);
    }
    if (suffix.size() == 1 && suffix[0] >= 'x' && suffix[0] <= 'z') out.axis = suffix[0] - 'x';
    return out;
}

}  // namespace

PoseRig::Joint* PoseRig::jointFor(std::string_view name) {
    // A cached joint whose transform is gone yields null and is not searched for again.
    if (auto it = joints_.find(std::string(name)); it != joints_.end()) return it->second.transform ? &it->second : nullptr;
    if (std::find(missing_.begin(), missing_.end(), name) != missing_.end()) return nullptr;
    GameObject* found = findDescendant(gameObject(), name);
    if (!found) {
        missing_.emplace_back(name);
        log::info("figure '" + gameObject().path() + "' has no joint '" + std::string(name) + "'; its channels are ignored");
        return nullptr;
    }
    Joint joint;
    // The rest pose is read here, before lateUpdate first writes to this joint.
    joint.transform = refTo(&found->transform());
    joint.restPosition = found->transform().localPosition;
    joint.restRotation = found->transform().localRotation;
    return &joints_.emplace(std::string(name), joint).first->second;
}

void PoseRig::lateUpdate() {
    Animator* source = animator ? animator.get() : getComponent<Animator>();
    if (!source) return;

    for (auto& [name, joint] : joints_) joint.angles = joint.offset = Vec3(0.0f);
    for (const auto& value : source->pose()) {
        const ChannelName channel = parse(value.channel);
        if (channel.axis < 0) {
            if (std::find(badChannels_.begin(), badChannels_.end(), value.channel) == badChannels_.end()) {
                badChannels_.emplace_back(value.channel);
                log::info("figure '" + gameObject().path() + "': pose channel '" + std::string(value.channel) +
                          "' is not joint.x/.y/.z (degrees) or joint.px/.py/.pz (metres); ignored");
            }
            continue;
        }
        Joint* joint = jointFor(channel.joint);
        if (!joint) continue;
        (channel.offset ? joint->offset : joint->angles)[channel.axis] = value.value;
    }
    for (auto& [name, joint] : joints_) {
        Transform* t = joint.transform.get();
        if (!t) continue;
        t->localPosition = joint.restPosition + joint.offset;
        // The pose rotation stands on the right, so it turns about the joint's own axes as they
        // lie at rest.
        t->localRotation = joint.restRotation * fromEuler(joint.angles);
    }
}

}  // namespace engine
