// platform/audio/AudioVoice.h — one sound playing: a clip, where it is in it, how loud, where.
#pragma once

#include <memory>

#include "platform/audio/ClipData.h"
#include "platform/core/Math.h"

namespace engine {

class AudioSource;

struct AudioVoice {
    unsigned long long id = 0;           // never reused within a world
    const ClipData* clip = nullptr;      // lives in the clip library
    std::weak_ptr<AudioSource> source;   // the voice ends with its source
    const AudioSource* owner = nullptr;  // identity only; use `source` to reach it
    bool oneShot = false;                // layered over the source's own clip
    bool loop = false;                   // the source's loop flag (one-shots never loop)
    double position = 0.0;               // seconds into the clip
    float volumeScale = 1.0f;            // a one-shot's own scale
    float pitch = 1.0f;
    // The source's share: its volume × the one-shot's scale, 0 while the source is muted.
    float sourceGain = 0.0f;
    // What reaches the speakers: sourceGain × the listener volume.
    float gain = 0.0f;
    bool spatial = false;
    Vec3 worldPosition{0.0f};            // the source object's position (spatial voices)
    long long startFrame = 0;            // voices do not advance in the frame they start in
};

}  // namespace engine
