// platform/audio/AudioOutput.h — the sound device: OpenAL Soft playing what the mixer says.
//
// The mixer decides what plays; each frame the output brings the device in line: a device
// source per voice (started at the voice's position in its clip), its gain, pitch, loop flag
// and position, and the listener's pose and gain. Clips become device buffers on first use.
// Positions are given in the game's frame (z forward) and turned into OpenAL's (z backward).
// Spatial voices fade with distance (see distanceGain) and shift in pitch as they move towards
// or away from the listener (Doppler); other voices play at the listener. Culled voices are
// not given to the device.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioVoice.h"
#include "platform/core/Math.h"

namespace engine {

class AudioOutput {
public:
    // Opens the default device; nullptr with the reason when there is none.
    static std::unique_ptr<AudioOutput> open(std::string& why);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void sync(const std::vector<AudioVoice>& voices, float listenerGain);
    void setListener(const Vec3& position, const Quat& rotation, const Vec3& velocity);

    const std::string& deviceName() const { return deviceName_; }
    // Seconds the device has played since it opened; -1 when it cannot say.
    double clockSeconds() const;
    // Device sources now playing (one per voice the device could take).
    size_t sourceCount() const { return sources_.size(); }

private:
    AudioOutput() = default;
    bool makeCurrent() const;
    unsigned bufferFor(const ClipData& clip);

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::string deviceName_;
    std::unordered_map<const ClipData*, unsigned> buffers_;
    std::unordered_map<unsigned long long, unsigned> sources_;  // voice id → device source
    std::unordered_set<unsigned long long> refused_;            // voices the device had no room for
    std::vector<unsigned> free_;                                // stopped sources, kept for the next voices
    // Built each frame (members, so the frame allocates nothing once they have grown).
    std::unordered_map<unsigned long long, unsigned> kept_;
    std::unordered_set<unsigned long long> stillRefused_;
};

}  // namespace engine
