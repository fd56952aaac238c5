// platform/anim/PoseClip.cpp
#include "platform/anim/PoseClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

PoseClip::PoseClip(std::string name, std::vector<Channel> channels)
    : name_(std::move(name)), channels_(std::move(channels)) {}

int PoseClip::findChannel(std::string_view channel) const {
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].name == channel) return static_cast<int>(i);
    }
    return -1;
}

float PoseClip::sample(int index, float t) const {
    // An index of -1 from findChannel gives 0 here instead of reading outside the list.
    if (index < 0 || index >= static_cast<int>(channels_.size())) return 0.0f;
    const std::vector<Key>& keys = channels_[static_cast<size_t>(index)].keys;
    if (keys.empty()) return 0.0f;
    // clamp lets NaN through and both end checks would be false for it, so upper_bound would
    // return end() and the next line would read past the keys.
    if (std::isnan(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key after t; the one before it starts the segment t falls in.
    const auto after = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
    // The end checks leave t strictly between two keys, so both neighbours exist and their times
    // differ. With keys (0, 10) and (0.5, 30), t = 0.125 gives u = 0.25 and the value 15.
    const Key& b = *after;
    const Key& a = *(after - 1);
    const float u = (t - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}

std::optional<float> PoseClip::sample(std::string_view channel, float t) const {
    const int index = findChannel(channel);
    if (index < 0) return std::nullopt;
    return sample(index, t);
}

}  // namespace engine
