/*
 * Turns a source's play and stop requests into calls on its world's AudioMixer, which holds the
 * voices and the delayed plays. The source keeps only its settings, its clip and a weak pointer to
 * the mixer. Requests to play pass canPlay and then mixer(), which can fetch the mixer; stops and
 * queries only lock the pointer, so they also work on a disabled source and do nothing when there
 * is no mixer.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

AudioMixer* AudioSource::mixer() const {
    if (auto m = mixer_.lock()) return m.get();
    // Only a live source reaches its world's mixer (a copy being built has none yet).
    if (!isActiveAndEnabled() || !gameObject().world()) return nullptr;
    auto m = AudioMixer::shared(world());
    // Held weakly, so a source never keeps the mixer alive past its world.
    mixer_ = m;
    return m.get();
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    // A destroyed source or one without a world is refused silently; the warning is for live
    // objects and comes once per object path.
    if (isDestroyed() || !gameObject().world()) return false;
    log::warnOnce("AudioSource.inactive:" + gameObject().path(),
                  std::string("AudioSource on ") + gameObject().path() + " is disabled or hidden: " + what + " ignored");
    return false;
}

void AudioSource::setClip(AudioClip clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    // One-shots go on, and a delayed play stays scheduled.
    if (AudioMixer* m = mixer_.lock().get()) m->stop(*this, false);
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    AudioMixer* m = mixer();
    if (!m) return;
    // Without this, an earlier playDelayed would still come due and restart the clip.
    m->cancelSchedule(*this);
    if (clip_.empty()) {
        m->stop(*this, false);
        return;
    }
    const ClipData* data = findClip(clip_);
    if (!data) {
        log::warnOnce("AudioSource.clip:" + clip_.name, "AudioSource on " + gameObject().path() +
                                                            ": no audio clip \"" + clip_.name + "\"; nothing plays");
        return;
    }
    m->start(*this, *data, false, 1.0f);
}

void AudioSource::playOneShot(const AudioClip& clip) { playOneShot(clip, 1.0f); }

void AudioSource::playOneShot(const AudioClip& clip, float volumeScale) {
    if (clip.empty() || !canPlay("playOneShot")) return;
    AudioMixer* m = mixer();
    if (!m) return;
    const ClipData* data = findClip(clip);
    if (!data) {
        log::warnOnce("AudioSource.clip:" + clip.name, "AudioSource on " + gameObject().path() +
                                                           ": no audio clip \"" + clip.name + "\"; nothing plays");
        return;
    }
    m->start(*this, *data, true, volumeScale);
}

void AudioSource::playDelayed(float seconds) {
    if (!canPlay("playDelayed")) return;
    // Written as a negated comparison so that NaN also plays at once, like zero, negative and
    // infinite delays.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        play();
        return;
    }
    // At game time 12, a delay of 1.5 is due at 13.5.
    if (AudioMixer* m = mixer()) m->schedule(*this, world().clock().gameTime + seconds);
}

void AudioSource::stop() {
    if (AudioMixer* m = mixer_.lock().get()) {
        m->cancelSchedule(*this);
        m->stop(*this, true);
    }
}

bool AudioSource::isPlaying() const {
    AudioMixer* m = mixer_.lock().get();
    return m && m->hasVoices(*this);
}

void AudioSource::setPlaying(bool on) {
    // Checked here so that an inactive source is skipped without canPlay's warning.
    if (!isActiveAndEnabled()) return;
    if (on)
        play();
    else
        stop();
}

bool AudioSource::isScheduled() const {
    AudioMixer* m = mixer_.lock().get();
    return m && m->isScheduled(*this);
}

float AudioSource::time() const {
    AudioMixer* m = mixer_.lock().get();
    const AudioVoice* v = m ? m->mainVoiceOf(*this) : nullptr;
    return v ? static_cast<float>(v->position) : 0.0f;
}

AudioSource* playClipAt(World& world, const AudioClip& clip, const Vec3& position, float volume, AudioBus bus) {
    const ClipData* data = findClip(clip);
    // Looked up before the object is made, so an unknown clip leaves no empty object behind.
    if (!data) return nullptr;
    GameObject& o = world.createObject("Sound " + clip.name);
    o.transform().setPosition(position);
    auto* s = o.addComponent<AudioSource>();
    s->spatial = true;
    s->bus = bus;
    s->volume = volume;
    s->playOneShot(clip);
    // A voice ends with its source, so the object outlasts the clip by a margin: a 2 s clip gets
    // 2.1 s.
    world.destroy(o, data->lengthSeconds() + 0.1f);
    return s;
}

void AudioSource::awake() { mixer_ = AudioMixer::shared(world()); }

void AudioSource::onEnable() {
    if (playOnAwake && !clip_.empty()) play();
}

void AudioSource::release() {
    if (AudioMixer* m = mixer_.lock().get()) {
        m->cancelSchedule(*this);
        // The mixer's release, unlike its stop, remembers the position of looping music.
        m->release(*this);
    }
}

void AudioSource::onDisable() { release(); }

void AudioSource::onDestroy() { release(); }

}  // namespace engine
