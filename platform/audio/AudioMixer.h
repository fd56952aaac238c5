// platform/audio/AudioMixer.h — what one world is playing: the voices of its audio sources.
//
// The mixer is the model of the game's sound, the same with or without a device, so tests and
// scripts look here. Each audio source has at most one voice of its own clip and any number of
// one-shot voices layered over it. Once per frame (after the updates) the mixer
//   1. starts the delayed plays that are due (game time: a time scale of 0 holds them),
//   2. advances every voice by the frame's unscaled time × its pitch — sound ignores the time
//      scale; a paused game silences through the listener volume — and drops the ones that
//      reached the end of a clip that does not loop (a voice started this frame stays at 0),
//   3. takes each source's volume, mute, loop, pitch, bus and position as they are now, the
//      bus volumes (the player's settings, shared by every world) and the world's listener
//      volume, which scales every voice (one-shots included, also one started just before the
//      volume went to 0); the Music bus ducks while a result jingle plays,
//   4. keeps at most `voiceLimit()` voices sounding: the loudest at the listener (volume ×
//      distance fade), so a street full of cars costs the device a few voices; the others
//      are culled (silent, still advancing) until they are among the loudest again,
//   5. hands the result to the sound device, when one is open.
// A voice ends with its source: stopped, disabled, hidden or destroyed.
// Music carries over a scene change: when a looping Music-bus source goes (disabled or
// destroyed) and a source of the next frame or so starts the same clip on the Music bus (the
// next menu scene's theme), that voice continues where the old one was instead of restarting.
//
// Made for a World when its first audio source wakes, and hooked into it: the hook owns the
// mixer, so it goes away with its World. The device opens when the mixer is made, except in
// headless runs, which never open one; without a device the game plays silent, and says so in
// one log line.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Math.h"

namespace engine {

class World;
class AudioSource;

class AudioMixer {
public:
    explicit AudioMixer(World& world);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The world's mixer, made (and hooked into the frame) on first use.
    static AudioMixer& of(World& world);
    static std::shared_ptr<AudioMixer> shared(World& world);
    // nullptr when the world has no mixer yet.
    static AudioMixer* find(const World& world);

    const std::vector<AudioVoice>& voices() const { return voices_; }
    std::vector<const AudioVoice*> voicesOf(const AudioSource& source) const;
    // Whether the source has a voice (its own clip or a one-shot): no scan of the voices.
    bool hasVoices(const AudioSource& source) const;
    // The voice of the source's own clip, or nullptr.
    const AudioVoice* mainVoiceOf(const AudioSource& source) const;

    // The player's volume of a bus, 0..1 (the settings panel sets Music and the rest).
    static void setBusVolume(AudioBus bus, float volume);
    static float busVolume(AudioBus bus);
    // The settings' "sound" volume: every bus but Music (effects, engines, ambience, interface).
    static void setSoundVolume(float volume);
    // The Music bus's duck now: 1, or less while a result jingle plays.
    float musicDuck() const { return musicDuck_; }
    static constexpr float kDuckedMusic = 0.25f;

    // At most this many voices sound at once (at least 1).
    void setVoiceLimit(int limit);
    int voiceLimit() const { return voiceLimit_; }
    static constexpr int kDefaultVoiceLimit = 24;
    // Voices sounding now (not culled).
    int audibleVoiceCount() const;

    // Set by a run that keeps to the clock (--real-time): the log says when the device opened
    // and notes its clock whenever the game drifts from it.
    static inline bool noteDeviceClock = false;

    bool hasDevice() const { return output_ != nullptr; }
    AudioOutput* output() { return output_.get(); }

    // Where the listener hears from (the presenter puts it on the active camera).
    void setListener(const Vec3& position, const Quat& rotation);
    const Vec3& listenerPosition() const { return listenerPosition_; }
    const Quat& listenerRotation() const { return listenerRotation_; }

    // ---- used by AudioSource ----
    // Starts a voice at the beginning of the clip; the source's own voice replaces the one it had.
    void start(AudioSource& source, const ClipData& clip, bool oneShot, float volumeScale);
    // Ends the source's own voice, or all its voices.
    void stop(const AudioSource& source, bool oneShotsToo);
    // Ends all the source's voices because it goes away (disabled, destroyed): a looping Music
    // voice is remembered for the next source that starts the same clip (see above).
    void release(const AudioSource& source);
    void schedule(AudioSource& source, double dueGameTime);
    void cancelSchedule(const AudioSource& source);
    bool isScheduled(const AudioSource& source) const;

    // The frame's pass (see above); called by the frame hook.
    void frame();

private:
    // Takes the source's settings into the voice; false when the voice has to end.
    bool refresh(AudioVoice& voice) const;
    // Takes an ending voice off its source's count; true (for erase_if).
    bool forget(const AudioVoice& voice);
    void pushToDevice();
    // Bus volumes, the duck and the voice limit (steps 3 and 4 of the frame).
    void mix(float dt);

    World& world_;
    std::vector<AudioVoice> voices_;
    std::unordered_map<const AudioSource*, int> voiceCount_;  // voices per source
    struct Pending {
        std::weak_ptr<AudioSource> source;
        const AudioSource* owner = nullptr;
        double due = 0.0;
    };
    std::vector<Pending> pending_;
    // The music a source took with it when it went, for the next scene's theme to go on with.
    struct Carry {
        const ClipData* clip = nullptr;
        double position = 0.0;
        long long frame = 0;
    };
    Carry carry_;
    std::unique_ptr<AudioOutput> output_;
    unsigned long long nextId_ = 1;
    int voiceLimit_ = kDefaultVoiceLimit;
    double played_ = 0.0;  // unscaled seconds of frames since the device opened
    double noted_ = 0.0;   // how far behind the device the game was last said to be
    float musicDuck_ = 1.0f;
    std::vector<AudioVoice*> ranked_;
    Vec3 listenerPosition_{0.0f};
    Vec3 listenerVelocity_{0.0f};
    bool listenerPlaced_ = false;
    Quat listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
