/*
 * Keeps OpenAL's sources matched to the mixer's voices. On each sync a voice finds its device
 * source again by id, a new voice takes a pooled or newly made one, and sources left without a
 * voice are stopped and pooled. Samples are uploaded once per clip and cached by the clip's
 * address until the output is destroyed. OpenAL calls act on the current context, so sync,
 * setListener and the destructor switch to this output's own first; bufferFor relies on sync
 * having done so.
 */
#include "platform/audio/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
// The device clock is OpenAL Soft's extension; the browser's OpenAL has none (and no such header).
#if !defined(__EMSCRIPTEN__)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <unordered_set>

namespace engine {
namespace {

ALCdevice* deviceOf(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* contextOf(void* p) { return static_cast<ALCcontext*>(p); }

// The game's z points forward, OpenAL's backward.
void toAl(const Vec3& v, ALfloat out[3]) {
    // Only z changes sign: (1, 2, 3) becomes (1, 2, -3). Velocities and directions need the same
    // flip as positions, or Doppler and panning would disagree with them.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Either failure undoes what was opened, the context before its device, so the caller gets
    // nullptr and nothing stays open.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the sound device refused a context";
        return nullptr;
    }
    std::unique_ptr<AudioOutput> out(new AudioOutput());
    out->device_ = device;
    out->context_ = context;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) out->deviceName_ = name;
    // The distance model belongs to the context, so setting it once covers every source made
    // later.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return out;
}

AudioOutput::~AudioOutput() {
    if (makeCurrent()) {
        // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (auto& [id, source] : sources_) {
            (void)id;
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        for (ALuint source : free_) alDeleteSources(1, &source);
        for (auto& [clip, buffer] : buffers_) {
            (void)clip;
            alDeleteBuffers(1, &buffer);
        }
    }
    // A context must not be current when it is destroyed; another output's context is left
    // current.
    if (alcGetCurrentContext() == contextOf(context_)) alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(contextOf(context_));
    if (device_) alcCloseDevice(deviceOf(device_));
}

// Two worlds may each hold an output (tests); the device calls go to this one's context.
bool AudioOutput::makeCurrent() const {
    if (!context_) return false;
    if (alcGetCurrentContext() == contextOf(context_)) return true;
    return alcMakeContextCurrent(contextOf(context_)) == ALC_TRUE;
}

// Returns 0 when the device cannot take the clip. A failure is not cached, so a later voice of the
// same clip tries the upload again.
unsigned AudioOutput::bufferFor(const ClipData& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    ALuint buffer = 0;
    // Reading the error also clears it, so the check below sees only what alGenBuffers did.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)),
                 clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[&clip] = buffer;
    return buffer;
}

void AudioOutput::sync(const std::vector<AudioVoice>& voices, float listenerGain) {
    if (!makeCurrent()) return;
    alListenerf(AL_GAIN, std::clamp(listenerGain, 0.0f, 1.0f));

    // Last frame's sources: the ones still wanted move to kept_, the rest are freed below.
    kept_.clear();
    stillRefused_.clear();
    for (const AudioVoice& v : voices) {
        if (!v.clip || v.culled) continue;
        // A refused voice is not tried again while it stays in the list unculled. Ended and culled
        // voices never reach stillRefused_, so a voice that comes back from culling gets a new
        // try.
        if (refused_.count(v.id)) {
            stillRefused_.insert(v.id);
            continue;
        }
        ALuint source = 0;
        bool fresh = false;
        if (auto it = sources_.find(v.id); it != sources_.end()) {
            source = it->second;
            // Taking each match out of sources_ leaves there just the sources whose voices are
            // gone.
            sources_.erase(it);
        } else {
            const ALuint buffer = bufferFor(*v.clip);
            if (buffer && !free_.empty()) {
                source = free_.back();
                free_.pop_back();
            } else if (buffer) {
                alGetError();
                alGenSources(1, &source);
                if (alGetError() != AL_NO_ERROR) source = 0;
                if (source) {
                    // Both distances stay with the source when it is pooled, so reused ones need
                    // no setup.
                    alSourcef(source, AL_REFERENCE_DISTANCE, kVoiceReferenceDistance);
                    alSourcef(source, AL_MAX_DISTANCE, kVoiceMaxDistance);
                }
            }
            if (!source) {
                stillRefused_.insert(v.id);  // more voices than the device mixes: this one stays silent
                continue;
            }
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
            fresh = true;
        }
        kept_[v.id] = source;
        alSourcef(source, AL_GAIN, v.mixGain);
        // OpenAL rejects a negative pitch; 0 and below become 0.01.
        alSourcef(source, AL_PITCH, std::max(v.pitch, 0.01f));
        alSourcei(source, AL_LOOPING, v.loop && !v.oneShot ? AL_TRUE : AL_FALSE);
        ALfloat p[3] = {0.0f, 0.0f, 0.0f};
        ALfloat velocity[3] = {0.0f, 0.0f, 0.0f};
        if (v.spatial) {
            toAl(v.worldPosition, p);
            toAl(v.velocity, velocity);
        }
        // Relative to the listener at position 0 means no distance fade and no direction.
        alSourcei(source, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
        alSourcefv(source, AL_POSITION, p);
        alSourcefv(source, AL_VELOCITY, velocity);
        if (fresh) {
            // The offset is set only at the start, after which the device advances by itself;
            // setting it every frame would make the sound jump. A voice back from culling at 3.2 s
            // starts at 3.2 s.
            alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(v.position));
            alSourcePlay(source);
        }
    }
    // Voices that ended, were stopped or culled: their sources wait for the next voice.
    for (auto& [id, source] : sources_) {
        (void)id;
        // The stop comes first because a playing source cannot change its buffer. These sources
        // join free_ after the loop, so they serve voices from the next sync on.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        free_.push_back(source);
    }
    // kept_ now holds the old map with its stopped sources, which the next sync clears before use.
    std::swap(sources_, kept_);
    std::swap(refused_, stillRefused_);
}

double AudioOutput::clockSeconds() const {
#if defined(__EMSCRIPTEN__)
    return -1.0;
#else
    using GetInteger64 = void(ALC_APIENTRY*)(ALCdevice*, ALCenum, ALCsizei, ALCint64SOFT*);
    static const auto get = reinterpret_cast<GetInteger64>(alcGetProcAddress(nullptr, "alcGetInteger64vSOFT"));
    if (!get || !device_ || !alcIsExtensionPresent(deviceOf(device_), "ALC_SOFT_device_clock")) return -1.0;
    ALCint64SOFT ns = 0;
    get(deviceOf(device_), ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    // The device reports nanoseconds: 2,500,000,000 becomes 2.5 s.
    return static_cast<double>(ns) * 1e-9;
#endif
}

void AudioOutput::setListener(const Vec3& position, const Quat& rotation, const Vec3& velocity) {
    if (!makeCurrent()) return;
    ALfloat p[3];
    toAl(position, p);
    alListenerfv(AL_POSITION, p);
    ALfloat v[3];
    toAl(velocity, v);
    alListenerfv(AL_VELOCITY, v);
    ALfloat at[3], up[3];
    toAl(rotation * kForward, at);
    toAl(rotation * kWorldUp, up);
    // OpenAL takes the forward vector first, then up, in one array of six.
    const ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace engine
