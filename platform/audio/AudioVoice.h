// platform/audio/AudioVoice.h — one sound playing: a clip, where it is in it, how loud, where.
#pragma once

#include <memory>

#include "platform/audio/AudioBus.h"
#include "platform/audio/ClipData.h"
#include "platform/core/Math.h"

namespace engine {

class AudioSource;

// Spatial voices sound at full volume within the reference distance and fade as its ratio to
// the distance beyond it (inverse distance, held from the maximum distance on).
inline constexpr float kVoiceReferenceDistance = 5.0f;
inline constexpr float kVoiceMaxDistance = 200.0f;
// How loud a spatial voice reaches a listener `distance` away, 0..1.
inline float distanceGain(float distance) {
    const float d = distance < kVoiceReferenceDistance ? kVoiceReferenceDistance
                    : distance > kVoiceMaxDistance     ? kVoiceMaxDistance
                                                       : distance;
    return kVoiceReferenceDistance / d;
}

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
    AudioBus bus = AudioBus::Effects;
    // What the device is given: sourceGain × its bus volume (× the music's duck).
    float mixGain = 0.0f;
    // What reaches the speakers: mixGain × the listener volume.
    float gain = 0.0f;
    // How loud it reaches the listener (gain × distance fade): the voice limit keeps the
    // loudest; the others stay silent (culled) but go on advancing, ready to come back.
    float audibility = 0.0f;
    bool culled = false;
    bool spatial = false;
    Vec3 worldPosition{0.0f};            // the source object's position (spatial voices)
    Vec3 velocity{0.0f};                 // units per second, for the Doppler shift
    long long startFrame = 0;            // voices do not advance in the frame they start in
};

}  // namespace engine
