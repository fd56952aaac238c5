// platform/audio/ClipData.h — one sound clip held in memory as 16-bit PCM.
//
// Samples are interleaved when there is more than one channel. A loopable clip joins up
// seamlessly: the sample after the last one is, in effect, the first one again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ClipData {
    std::string name;
    int sampleRate = 22050;
    int channels = 1;
    std::vector<int16_t> samples;
    bool loopable = false;
    // A result jingle: the music ducks while it plays.
    bool ducksMusic = false;

    float lengthSeconds() const {
        if (sampleRate <= 0 || channels <= 0) return 0.0f;
        return static_cast<float>(samples.size()) / static_cast<float>(channels) / static_cast<float>(sampleRate);
    }
};

}  // namespace engine
