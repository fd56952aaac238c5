// platform/audio/AudioSource.h — a scene object that makes sound: its own clip, and one-shots
// layered over it.
//
//   play()              the source's clip from its beginning; restarts it when it is playing
//   playOneShot(clip)   the clip once, over whatever the source plays, without changing the
//                       source's clip; any number overlap
//   playDelayed(s)      play() after s seconds of game time (a paused game holds the wait)
//   stop()              silences the source: its clip, its one-shots and a delayed play
// Giving the source another clip stops the one it plays (then play() starts the new one).
// Volume (0..1), mute, pitch, loop and spatial apply at once, one-shots included (a one-shot
// never loops). A spatial source sounds from its object's position. The world's listener
// volume scales everything, and the source's bus volume (see AudioBus.h) what it plays.
// Sound belongs to live sources: disabling, hiding or destroying the source silences it, and a
// disabled or hidden source does not play (it says so once); a looping Music source that goes
// hands its place in the clip to the next one of the same clip (AudioMixer.h). A playOnAwake
// source plays its clip each time it becomes enabled.
#pragma once

#include <memory>

#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class AudioMixer;

class AudioSource : public Component {
public:
    float volume = 1.0f;
    float pitch = 1.0f;  // 1 = as recorded; 0..3
    bool mute = false;
    bool loop = false;
    bool spatial = false;
    bool playOnAwake = false;
    AudioBus bus = AudioBus::Effects;

    AudioClip clip() const { return clip_; }
    void setClip(AudioClip clip);

    void play();
    void playOneShot(const AudioClip& clip);
    void playOneShot(const AudioClip& clip, float volumeScale);
    void playDelayed(float seconds);
    void stop();

    // Sounding now: its own clip or a one-shot (a delayed play still waiting does not count).
    bool isPlaying() const;
    // Scene and script form: true plays, false stops (ignored while the source is not live).
    void setPlaying(bool on);
    bool isScheduled() const;
    // Seconds into its own clip; 0 when it is not playing.
    float time() const;

    // Joins its world's mixer (made here, at scene load, rather than in the middle of a frame).
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    AudioMixer* mixer() const;
    bool canPlay(const char* what) const;
    // Silences the source as it goes (disabled, destroyed): its music may carry on elsewhere.
    void release();

    AudioClip clip_;
    mutable std::weak_ptr<AudioMixer> mixer_;
};
REFLECT(AudioSource, PROPERTY(clip, clip, setClip), FIELD(volume), FIELD(pitch), FIELD(mute), FIELD(loop),
        FIELD(spatial), FIELD(playOnAwake), FIELD(bus), PROPERTY(isPlaying, isPlaying, setPlaying), OPERATION(play),
        OPERATION_AS(playOneShot, void (Self::*)(const AudioClip&)),
        OPERATION_AS(playOneShot, void (Self::*)(const AudioClip&, float)), OPERATION(playDelayed), OPERATION(stop))

// Plays a clip once at a position, from an object of its own that goes when the clip is over:
// the sound outlives what made it (a barrier broken, a drum blown up, a wreck, a shot). Returns
// the source, or nullptr for an empty or unknown clip.
AudioSource* playClipAt(World& world, const AudioClip& clip, const Vec3& position, float volume = 1.0f,
                        AudioBus bus = AudioBus::Effects);

}  // namespace engine
