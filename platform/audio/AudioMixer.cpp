/*
 * Keeps the voices playing in one world and, once a frame after the update phase, ages them, works
 * out their gains and passes them to the sound device if one is open. A frame runs in a fixed
 * order: due delayed plays, ageing, mix, then the device. Each voice reads its source again every
 * frame and ends when the source is gone or disabled. Bus volumes are shared by all worlds, while
 * voices, pending plays and the music duck belong to one mixer. Every change to voices_ must be
 * matched in voiceCount_.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/audio/AudioProfile.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// World → its mixer. The world's frame hook holds the only strong reference.
std::unordered_map<const World*, std::weak_ptr<AudioMixer>>& registry() {
    static std::unordered_map<const World*, std::weak_ptr<AudioMixer>> r;
    return r;
}

// The player's bus volumes: one set for the program, whichever world is playing.
std::array<float, kAudioBusCount>& busVolumes() {
    static std::array<float, kAudioBusCount> volumes{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    return volumes;
}

// A moving voice's speed past this (a teleport, a respawn) is no motion the ear follows.
constexpr float kMaxDopplerSpeed = 80.0f;

Vec3 velocityFrom(const Vec3& from, const Vec3& to, double dt) {
    // Written as a negated test so that a NaN dt also gives no velocity.
    if (!(dt > 1e-6)) return Vec3{0.0f};
    const Vec3 v = (to - from) / static_cast<float>(dt);
    const float speed = length(v);
    // A step of 2 m in 1/60 s is 120 m/s, past the limit, so it counts as standing still.
    return speed > kMaxDopplerSpeed || !std::isfinite(speed) ? Vec3{0.0f} : v;
}

}  // namespace

void AudioMixer::setBusVolume(AudioBus bus, float volume) {
    const int i = static_cast<int>(bus);
    if (i < 0 || i >= kAudioBusCount) return;
    // clamp would let a NaN through, so a volume that is not finite becomes full volume.
    busVolumes()[static_cast<size_t>(i)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float AudioMixer::busVolume(AudioBus bus) {
    const int i = static_cast<int>(bus);
    return i < 0 || i >= kAudioBusCount ? 1.0f : busVolumes()[static_cast<size_t>(i)];
}

bool AudioMixer::hasVoices(const AudioSource& source) const { return voiceCount_.count(&source) != 0; }

// Always true, so an erase_if predicate can count the voice out and drop it in one return. Call it
// exactly once per voice removed; the entry goes at zero because hasVoices only looks for the key.
bool AudioMixer::forget(const AudioVoice& v) {
    if (auto it = voiceCount_.find(v.owner); it != voiceCount_.end() && --it->second <= 0) voiceCount_.erase(it);
    return true;
}

void AudioMixer::setSoundVolume(float volume) {
    for (AudioBus bus : {AudioBus::Effects, AudioBus::Engine, AudioBus::Ambience, AudioBus::Interface})
        setBusVolume(bus, volume);
}

void AudioMixer::setVoiceLimit(int limit) { voiceLimit_ = std::max(limit, 1); }

int AudioMixer::audibleVoiceCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return !v.culled; }));
}

AudioMixer::AudioMixer(World& world) : world_(world) {
    if (Application::headless()) return;
    std::string why;
    output_ = AudioOutput::open(why);
    if (!output_) log::warnOnce("audio.no-device", "no sound device (" + why + "): playing silent");
    else if (noteDeviceClock) log::info("sound device open: " + output_->deviceName());
}

AudioMixer::~AudioMixer() = default;

std::shared_ptr<AudioMixer> AudioMixer::shared(World& world) {
    auto& r = registry();
    if (auto it = r.find(&world); it != r.end())
        if (auto existing = it->second.lock()) return existing;
    // Dropping entries of dead mixers keeps the map from growing as worlds come and go.
    std::erase_if(r, [](const auto& entry) { return entry.second.expired(); });
    auto mixer = std::make_shared<AudioMixer>(world);
    r[&world] = mixer;
    world.addFrameHook(FramePhase::AfterUpdate, [mixer] { mixer->frame(); });
    return mixer;
}

AudioMixer& AudioMixer::of(World& world) { return *shared(world); }

AudioMixer* AudioMixer::find(const World& world) {
    auto& r = registry();
    auto it = r.find(&world);
    if (it == r.end()) return nullptr;
    return it->second.lock().get();  // the hook keeps it alive while the world lives
}

std::vector<const AudioVoice*> AudioMixer::voicesOf(const AudioSource& source) const {
    std::vector<const AudioVoice*> out;
    for (const AudioVoice& v : voices_)
        if (v.owner == &source) out.push_back(&v);
    return out;
}

const AudioVoice* AudioMixer::mainVoiceOf(const AudioSource& source) const {
    for (const AudioVoice& v : voices_)
        if (v.owner == &source && !v.oneShot) return &v;
    return nullptr;
}

void AudioMixer::setListener(const Vec3& position, const Quat& rotation) {
    const double dt = world_.clock().unscaledDelta;
    // The first placement has no earlier position to measure from, so it gives no velocity.
    listenerVelocity_ = listenerPlaced_ ? velocityFrom(listenerPosition_, position, dt) : Vec3{0.0f};
    listenerPlaced_ = true;
    listenerPosition_ = position;
    listenerRotation_ = rotation;
    if (output_) output_->setListener(position, rotation, listenerVelocity_);
}

void AudioMixer::start(AudioSource& source, const ClipData& clip, bool oneShot, float volumeScale) {
    // A source has at most one main voice, so a new one replaces it; one-shots overlap freely.
    if (!oneShot) stop(source, false);
    AudioVoice v;
    v.id = nextId_++;
    v.clip = &clip;
    v.source = std::static_pointer_cast<AudioSource>(source.shared_from_this());
    v.owner = &source;
    v.oneShot = oneShot;
    v.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    v.startFrame = world_.clock().frame;
    // A disabled source gets no voice. This must come before the count below, or voiceCount_ would
    // hold a voice that was never stored.
    if (!refresh(v)) return;
    // Looping music that release() cut off goes on from where it was when the same clip starts
    // again; the saved position is used once.
    if (!oneShot && carry_.clip == &clip && v.bus == AudioBus::Music && v.loop) {
        v.position = carry_.position;
        carry_ = {};
    }
    // Gains for the time until the next mix(), which adds the music duck.
    v.mixGain = v.sourceGain * busVolume(v.bus);
    v.gain = v.mixGain * world_.listenerVolume();
    ++voiceCount_[v.owner];
    voices_.push_back(std::move(v));
}

void AudioMixer::stop(const AudioSource& source, bool oneShotsToo) {
    if (!hasVoices(source)) return;
    std::erase_if(voices_, [&](const AudioVoice& v) {
        const bool ends = v.owner == &source && (oneShotsToo || !v.oneShot);
        if (ends) forget(v);
        return ends;
    });
}

void AudioMixer::release(const AudioSource& source) {
    // The position must be saved before stop() erases the voice that holds it.
    if (const AudioVoice* v = mainVoiceOf(source); v && v->loop && v->bus == AudioBus::Music)
        carry_ = {v->clip, v->position, world_.clock().frame};
    stop(source, true);
}

void AudioMixer::schedule(AudioSource& source, double dueGameTime) {
    // A source has at most one pending play; scheduling again replaces the earlier time.
    cancelSchedule(source);
    pending_.push_back({std::static_pointer_cast<AudioSource>(source.shared_from_this()), &source, dueGameTime});
}

void AudioMixer::cancelSchedule(const AudioSource& source) {
    std::erase_if(pending_, [&](const Pending& p) { return p.owner == &source; });
}

bool AudioMixer::isScheduled(const AudioSource& source) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.owner == &source; });
}

// Copies the source's current settings into the voice, so changes made while it plays take effect.
// False means the voice must end. A volume that is not finite is silence, a pitch that is not
// finite is 1.
bool AudioMixer::refresh(AudioVoice& v) const {
    std::shared_ptr<AudioSource> s = v.source.lock();
    if (!s || !s->isActiveAndEnabled()) return false;
    const float volume = std::isfinite(s->volume) ? std::clamp(s->volume, 0.0f, 1.0f) : 0.0f;
    v.sourceGain = s->mute ? 0.0f : volume * v.volumeScale;
    v.pitch = std::isfinite(s->pitch) ? std::clamp(s->pitch, 0.0f, 3.0f) : 1.0f;
    v.loop = !v.oneShot && s->loop;
    v.spatial = s->spatial;
    v.bus = s->bus;
    const Vec3 now = s->transform().position();
    // In its starting frame a voice has no position from an earlier frame, so its velocity is left
    // alone.
    if (v.startFrame != world_.clock().frame) v.velocity = velocityFrom(v.worldPosition, now, world_.clock().unscaledDelta);
    v.worldPosition = now;
    return true;
}

void AudioMixer::frame() {
    AudioProfile::Scope profile;
    const Clock& clock = world_.clock();

    // Delayed plays that are due. play() may schedule again; take the due ones out first.
    std::vector<std::shared_ptr<AudioSource>> due;
    std::erase_if(pending_, [&](const Pending& p) {
        std::shared_ptr<AudioSource> s = p.source.lock();
        if (!s || s->isDestroyed()) return true;
        // The small tolerance keeps rounding in the game time from delaying a play by a whole
        // frame.
        if (p.due > clock.gameTime + 1e-9) return false;
        due.push_back(std::move(s));
        return true;
    });
    for (auto& s : due) s->play();
    // A scene replaced at the end of a frame starts its sources in the load or the frame after.
    if (carry_.clip && clock.frame > carry_.frame + 1) carry_ = {};

    // Voices age in unscaled time, so a changed time scale does not alter them, while delayed
    // plays wait on game time.
    const double dt = std::isfinite(clock.unscaledDelta) ? std::max(0.0f, clock.unscaledDelta) : 0.0;
    std::erase_if(voices_, [&](AudioVoice& v) {
        if (!refresh(v)) return forget(v);
        // A voice started this frame keeps its starting position, or its first frame would be
        // skipped.
        if (v.startFrame == clock.frame) return false;
        v.position += dt * v.pitch;
        const double length = v.clip->lengthSeconds();
        if (v.position < length) return false;
        // An empty clip ends even when looping, since fmod by zero would make the position NaN.
        if (!v.loop || length <= 0.0) return forget(v);
        // Keeps the overshoot so the loop stays in time: 2.3 s into a 2 s clip becomes 0.3 s.
        v.position = std::fmod(v.position, length);
        return false;
    });
    mix(static_cast<float>(dt));
    pushToDevice();
}

void AudioMixer::mix(float dt) {
    // The duck comes down quickly (a tenth of a second) and lets go over half a second.
    const bool jingle = std::any_of(voices_.begin(), voices_.end(),
                                    [](const AudioVoice& v) { return v.clip->ducksMusic && v.sourceGain > 0.0f; });
    const float target = jingle ? kDuckedMusic : 1.0f;
    // At dt 0.02 the duck covers a fifth of its way down, or a twenty-fifth of its way back up.
    const float rate = (jingle ? 1.0f / 0.1f : 1.0f / 0.5f) * (1.0f - kDuckedMusic) * dt;
    musicDuck_ = musicDuck_ > target ? std::max(target, musicDuck_ - rate) : std::min(target, musicDuck_ + rate);

    const float listener = world_.listenerVolume();
    for (AudioVoice& v : voices_) {
        // mixGain leaves out the listener volume, which pushToDevice hands over separately; gain
        // includes it.
        v.mixGain = v.sourceGain * busVolume(v.bus) * (v.bus == AudioBus::Music ? musicDuck_ : 1.0f);
        v.gain = v.mixGain * listener;
        v.audibility = v.spatial ? v.gain * distanceGain(length(v.worldPosition - listenerPosition_)) : v.gain;
        // The negated test also culls a voice whose audibility is NaN.
        v.culled = !(v.audibility > 0.0f);
    }
    // The loudest at the listener sound; ties go to the voice that started first.
    ranked_.clear();
    for (AudioVoice& v : voices_)
        if (!v.culled) ranked_.push_back(&v);
    if (static_cast<int>(ranked_.size()) <= voiceLimit_) return;
    // Only the split at the limit matters, so a full sort is not needed: with a limit of 32 and 40
    // audible voices, the last 8 are culled. Culled voices stay in voices_ and keep ageing, so
    // they can be heard again later at the right position.
    std::nth_element(ranked_.begin(), ranked_.begin() + voiceLimit_, ranked_.end(),
                     [](const AudioVoice* a, const AudioVoice* b) {
                         return a->audibility != b->audibility ? a->audibility > b->audibility : a->id < b->id;
                     });
    for (auto it = ranked_.begin() + voiceLimit_; it != ranked_.end(); ++it) (*it)->culled = true;
}

void AudioMixer::pushToDevice() {
    if (!output_) return;
    output_->sync(voices_, world_.listenerVolume());
    // The device plays on its own clock; in a run that keeps to the clock, when the game falls
    // behind it (or catches up), the log says so in steps of a tenth of a second: what was
    // heard at a game time can be found in a recording.
    played_ += std::max(0.0, static_cast<double>(world_.clock().unscaledDelta));
    if (!noteDeviceClock) return;
    const double device = output_->clockSeconds();
    if (device < 0.0) return;
    const double behind = device - played_;
    // Compares with the last logged gap, not with zero: after logging 0.13 s, the next line comes
    // at about 0.23 or 0.03.
    if (std::fabs(behind - noted_) >= 0.1) {
        noted_ = behind;
        log::info("sound device clock " + std::to_string(device) + " s: the game is " + std::to_string(behind) +
                  " s behind it");
    }
}

}  // namespace engine
