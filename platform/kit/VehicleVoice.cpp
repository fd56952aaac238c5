/*
 * Turns the state a vehicle drive publishes, such as gear, revs, speed, slip and surface, into
 * looping motor and tyre sounds, and collisions into single knocks. The sources are made on first
 * need, by update() once the vehicle is switched on or by an audible impact, and are then held
 * weakly, so each use has to lock them first. Every frame update() sets volume and pitch and
 * starts or stops each loop; silence() stops them all without forgetting them.
 */
#include "platform/kit/VehicleVoice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioProfile.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/kit/VehicleDrive.h"
#include "platform/physics/scene/Collision.h"

namespace engine {
namespace {

// Seconds for the motor to follow a change of pitch halfway: quick, but a gear change glides.
constexpr float kPitchHalfLife = 0.05f;
constexpr float kVolumeHalfLife = 0.08f;
// Seconds of game time between knocks, so a burst of contacts is heard as one.
constexpr double kImpactGap = 0.25;

// Exponential, so the result does not depend on the frame rate: from 1 towards 2, one half-life
// gives 1.5 whether taken in one step or two. A zero, negative or NaN dt changes nothing.
float approach(float current, float target, float dt, float halfLife) {
    if (!(dt > 0.0f)) return current;
    return target + (current - target) * std::exp2(-dt / halfLife);
}

// A child of that name that already has a source is reused with its own settings; the arguments
// apply only to a newly made one.
std::shared_ptr<AudioSource> makeSource(GameObject& vehicle, const char* name, AudioBus bus, const char* clip,
                                        float volume) {
    if (GameObject* child = vehicle.findChild(name))
        if (auto* s = child->getComponent<AudioSource>())
            return std::static_pointer_cast<AudioSource>(s->shared_from_this());
    auto* s = vehicle.createChild(name).addComponent<AudioSource>();
    s->bus = bus;
    s->spatial = true;
    s->loop = true;
    s->volume = volume;
    s->setClip(AudioClip{clip});
    return std::static_pointer_cast<AudioSource>(s->shared_from_this());
}

// Meant to be called every frame: it acts only on a change, since playing again each frame would
// keep restarting the clip.
void keepLooping(AudioSource& s, bool on) {
    if (!on) {
        if (s.isPlaying()) s.stop();
    } else if (!s.isPlaying() && s.isActiveAndEnabled()) {
        s.loop = true;
        s.play();
    }
}

}  // namespace

// At rest without throttle this gives minPitch and volume 0.3. With the range 0.8 to 2.4, half
// revs and full throttle in gear give revs 0.575, pitch 1.79 and volume 0.87. Load adds up to 4
// percent, so the pitch can pass maxPitch slightly. Reverse counts as in gear.
EngineTone engineTone(int gear, float rpm, float throttle, float minPitch, float maxPitch) {
    const float load = std::isfinite(throttle) ? std::min(std::fabs(throttle), 1.0f) : 0.0f;
    const float within = std::isfinite(rpm) ? std::clamp(rpm, 0.0f, 1.0f) : 0.0f;
    // Standing, the throttle only blips the engine; in gear it revs from just above idle.
    const float revs = gear == 0 ? 0.25f * load : 0.15f + 0.85f * within;
    EngineTone t;
    t.pitch = (minPitch + (maxPitch - minPitch) * revs) * (1.0f + 0.04f * load);
    t.volume = std::clamp(0.3f + 0.3f * revs + 0.4f * load, 0.0f, 1.0f);
    return t;
}

ImpactSound impactSound(float speed) {
    // Written negated so that NaN is silent too. impact() reads the first character of the clip,
    // so the default result needs a non-null string.
    if (!(speed >= 1.5f)) return {};
    // A hit at 6 gives a thump at half volume; from 12 upwards it is full, and the faintest
    // audible hit still gets 0.25.
    const float volume = std::clamp(speed / 12.0f, 0.25f, 1.0f);
    if (speed < 4.0f) return {"impact-scrape", volume};
    if (speed < 9.0f) return {"impact-thump", volume};
    return {"impact-crash", volume};
}

// Runs once per voice, so an `engineSound` or `engineClip` assigned later has no effect here.
void VehicleVoice::ensureSources(VehicleDrive& drive) {
    if (made_) return;
    made_ = true;
    GameObject& vehicle = drive.gameObject();
    // A given source keeps its own clip and bus; update() still drives its pitch, volume and
    // looping.
    if (AudioSource* given = drive.engineSound.get()) {
        engine_ = std::static_pointer_cast<AudioSource>(given->shared_from_this());
    } else {
        engine_ = makeSource(vehicle, "EngineVoice", AudioBus::Engine, drive.engineClip.name.c_str(), 1.0f);
    }
    tyres_ = makeSource(vehicle, "TyreVoice", AudioBus::Effects, "tyre-skid", 0.0f);
    roll_ = makeSource(vehicle, "RollVoice", AudioBus::Engine, "tyre-road", 0.0f);
    grass_ = makeSource(vehicle, "GrassVoice", AudioBus::Engine, "tyre-grass", 0.0f);
    knocks_ = makeSource(vehicle, "KnockVoice", AudioBus::Effects, "", 1.0f);
}

// The pointer is not owning and is null once the source is gone; fetch it again for each use.
AudioSource* VehicleVoice::engineSource() const { return engine_.lock().get(); }

void VehicleVoice::update(VehicleDrive& drive, float throttle, float dt) {
    AudioProfile::Scope profile;
    const bool on = drive.status() != VehicleStatus::EmptyOff;
    if (!on && !made_) return;  // a parked vehicle makes nothing until it is first started
    ensureSources(drive);
    const float speed = std::fabs(drive.speedKmh());
    if (AudioSource* s = engineSource()) {
        const EngineTone t = engineTone(drive.currentGear(), drive.motorRPM(), on ? throttle : 0.0f, drive.minPitch,
                                        drive.maxPitch);
        // Zero means no pitch yet: the first frame takes the target at once instead of sliding up
        // from nothing.
        pitch_ = pitch_ > 0.0f ? approach(pitch_, t.pitch, dt, kPitchHalfLife) : t.pitch;
        volume_ = approach(volume_, t.volume, dt, kVolumeHalfLife);
        s->pitch = pitch_;
        s->volume = volume_ * drive.engineVolume;
        keepLooping(*s, on);
    }
    if (auto tyres = tyres_.lock()) {
        // Below 8 km/h slip is ignored, so manoeuvring at walking pace does not squeal.
        const float skid = speed > 8.0f ? std::clamp(drive.tyreSlip(), 0.0f, 1.0f) : 0.0f;
        tyres->volume = skid * 0.8f;
        tyres->pitch = 0.9f + 0.2f * skid;
        keepLooping(*tyres, skid > 0.05f);
    }
    // Rolling noise follows speed, not the motor, so a switched-off vehicle still moving is heard.
    // The surface picks one of the two loops and stops the other.
    const bool rolling = speed > 5.0f;
    const bool onGrass = drive.surfaceUnder() == Surface::Grass;
    if (auto roll = roll_.lock()) {
        roll->volume = std::clamp(speed / 120.0f, 0.0f, 1.0f) * 0.6f;
        roll->pitch = 0.7f + std::clamp(speed / 160.0f, 0.0f, 1.0f) * 0.8f;
        keepLooping(*roll, rolling && !onGrass);
    }
    if (auto grass = grass_.lock()) {
        // Grass gives under the tyre: quieter than tarmac, and its pitch rises less.
        grass->volume = std::clamp(speed / 80.0f, 0.0f, 1.0f) * 0.4f;
        grass->pitch = 0.8f + std::clamp(speed / 160.0f, 0.0f, 1.0f) * 0.4f;
        keepLooping(*grass, rolling && onGrass);
    }
}

void VehicleVoice::impact(VehicleDrive& drive, const Collision& collision) {
    const ImpactSound sound = impactSound(collision.relativeSpeed);
    if (!*sound.clip) return;
    const double now = drive.world().clock().gameTime;
    // Only a knock that gets past this test restarts the gap, and touches too soft to sound have
    // already returned.
    if (now - lastImpact_ < kImpactGap) return;
    lastImpact_ = now;
    ensureSources(drive);
    if (auto knocks = knocks_.lock()) knocks->playOneShot(AudioClip{sound.clip}, sound.volume);
}

// made_ stays set, so the next update() restarts the same sources through keepLooping().
void VehicleVoice::silence() {
    for (auto* w : {&engine_, &tyres_, &roll_, &grass_, &knocks_})
        if (auto s = w->lock()) s->stop();
}

}  // namespace engine
