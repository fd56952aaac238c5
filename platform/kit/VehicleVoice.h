// platform/kit/VehicleVoice.h — what a vehicle sounds like: its motor, its tyres, its knocks.
//
// Owned by the drive component and run in its update, after the physics step it reads:
//   - the motor: the vehicle's engine clip looping on the Engine bus, played faster as the
//     engine revs (idle standing still, rising through each gear and dropping at the change)
//     and louder under throttle than coasting (engineTone); silent while switched off
//     (EmptyOff), idling while EmptyOn;
//   - the tyres: a skid ("tyre-skid", Effects bus) as loud as the wheels slip — sliding
//     sideways, a handbrake turn, braking hard at speed — and a rolling sound that grows with
//     the speed, by what most wheels roll on: the tyres' hum on a road ("tyre-road") or a
//     softer, lower rustle on grass ("tyre-grass"), both on the Engine bus;
//   - knocks: a collision sounds by how hard it was ("impact-scrape", "impact-thump",
//     "impact-crash"), louder the harder, at most one every quarter second.
// Every voice is spatial, so traffic fades with distance and shifts with Doppler. The sources
// are the drive's `engineSound` when the designer gave one, else children the voice makes on
// its first update ("EngineVoice", "TyreVoice", "RollVoice", "GrassVoice", "KnockVoice").
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace engine {

class AudioSource;
class GameObject;
class VehicleDrive;
struct Collision;

// The motor's pitch and volume for an engine state: gear 0 = standing, rpm 0..1 within the
// gear, throttle -1..1 (its size is the load); the pitch runs from minPitch at idle to
// maxPitch at the top of a gear.
struct EngineTone {
    float pitch = 1.0f;
    float volume = 0.0f;
};
EngineTone engineTone(int gear, float rpm, float throttle, float minPitch, float maxPitch);

// The sound of a knock `speed` m/s hard: the clip's name (empty below a touch) and its volume.
struct ImpactSound {
    const char* clip = "";
    float volume = 0.0f;
};
ImpactSound impactSound(float speed);

class VehicleVoice {
public:
    void update(VehicleDrive& drive, float throttle, float dt);
    void impact(VehicleDrive& drive, const Collision& collision);
    void silence();

private:
    void ensureSources(VehicleDrive& drive);
    AudioSource* engineSource() const;

    std::weak_ptr<AudioSource> engine_, tyres_, roll_, grass_, knocks_;
    bool made_ = false;
    float pitch_ = 0.0f;   // smoothed, 0 = not yet set
    float volume_ = 0.0f;
    double lastImpact_ = -1e9;
};

}  // namespace engine
