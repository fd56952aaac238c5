/*
 * Plays two looping ambience sounds on child objects and sets the wind's volume and pitch from how
 * fast its own object moves. start finds or makes the sources, update smooths the speed and
 * restarts a loop that is not playing, and onDisable stops both. The sources are held weakly, so
 * one that is gone is skipped.
 */
#include "platform/audio/AmbientBed.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// Faster than this between two frames is a cut, not a motion.
constexpr float kCutSpeed = 120.0f;

std::weak_ptr<AudioSource> loopOn(GameObject& owner, const char* name, const AudioClip& clip) {
    GameObject* child = owner.findChild(name);
    if (!child) child = &owner.createChild(name);
    auto* s = child->getComponent<AudioSource>();
    if (!s) s = child->addComponent<AudioSource>();
    s->bus = AudioBus::Ambience;
    s->loop = true;
    s->volume = 0.0f;
    s->setClip(clip);
    return std::static_pointer_cast<AudioSource>(s->shared_from_this());
}

}  // namespace

void AmbientBed::start() {
    bed_ = loopOn(gameObject(), "Bed", bedClip);
    wind_ = loopOn(gameObject(), "Wind", windClip);
}

void AmbientBed::update() {
    const float dt = Time::deltaTime();
    const Vec3 now = transform().position();
    if (placed_ && dt > 0.0f) {
        const float moved = glm::length(now - last_) / dt;
        // The min keeps a frame longer than half a second from overshooting; at dt 0.02 the speed
        // closes 4% of the gap.
        if (std::isfinite(moved) && moved < kCutSpeed) speed_ += (moved - speed_) * std::min(1.0f, dt * 2.0f);
    }
    last_ = now;
    placed_ = true;
    const float full = std::max(windFullSpeed, 1.0f);
    // With windFullSpeed 35, a speed of 19.5 gives 15.5 / 31 = 0.5: half of windVolume, at pitch
    // 1.05.
    const float gust = std::clamp((speed_ - 4.0f) / (full - 4.0f), 0.0f, 1.0f);
    if (auto bed = bed_.lock()) {
        bed->volume = bedVolume;
        if (!bed->isPlaying() && bed->isActiveAndEnabled()) bed->play();
    }
    if (auto wind = wind_.lock()) {
        wind->volume = windVolume * gust;
        wind->pitch = 0.8f + 0.5f * gust;
        if (!wind->isPlaying() && wind->isActiveAndEnabled()) wind->play();
    }
}

void AmbientBed::onDisable() {
    for (auto* w : {&bed_, &wind_})
        if (auto s = w->lock()) s->stop();
}

}  // namespace engine
