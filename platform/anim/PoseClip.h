// platform/anim/PoseClip.h — how a figure stands at each moment of one animation clip.
//
// A clip is a set of named channels (a joint angle in degrees such as "leftKnee.x", or an
// offset such as "hips.py"); each channel is a list of keyframes over the clip's normalized
// time 0..1, sampled with linear interpolation. Before the first key a channel holds the first
// value, after the last key the last value. PoseRig.h gives the names their meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PoseClip {
public:
    struct Key {
        float time = 0.0f;  // 0..1, strictly increasing within a channel
        float value = 0.0f;
    };
    struct Channel {
        std::string name;
        std::vector<Key> keys;  // at least one
    };

    PoseClip(std::string name, std::vector<Channel> channels);

    const std::string& name() const { return name_; }
    const std::vector<Channel>& channels() const { return channels_; }
    // Index into channels(), or -1.
    int findChannel(std::string_view channel) const;

    // Value of channel `index` at clip time t (clamped to 0..1).
    float sample(int index, float t) const;
    // nullopt when the clip has no such channel.
    std::optional<float> sample(std::string_view channel, float t) const;

private:
    std::string name_;
    std::vector<Channel> channels_;
};

}  // namespace engine
