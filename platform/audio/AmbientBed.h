// platform/audio/AmbientBed.h — the city heard all round: a quiet bed of distant traffic and a
// wind that rises with the speed of what carries it (put it on the main camera).
//
// Both loop on the Ambience bus at the listener, on sources the bed makes as its children on
// start ("Bed", "Wind"). The wind is silent standing and walking, and reaches `windVolume` at
// `windFullSpeed` metres a second (its pitch rising with it); a jump of the camera (a cut,
// a respawn) is no speed.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class AudioSource;

class AmbientBed : public Component {
public:
    AudioClip bedClip{"city-ambience"};
    AudioClip windClip{"wind"};
    float bedVolume = 0.25f;
    float windVolume = 0.5f;
    float windFullSpeed = 35.0f;  // m/s

    // The speed the wind follows now, m/s (smoothed).
    float speed() const { return speed_; }

    void start() override;
    void update() override;
    void onDisable() override;

private:
    std::weak_ptr<AudioSource> bed_, wind_;
    Vec3 last_{0.0f};
    bool placed_ = false;
    float speed_ = 0.0f;
};
REFLECT(AmbientBed, FIELD(bedClip), FIELD(windClip), FIELD(bedVolume), FIELD(windVolume), FIELD(windFullSpeed),
        READONLY(speed, speed))

}  // namespace engine
