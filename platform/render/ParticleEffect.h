// platform/render/ParticleEffect.h — a burst or stream of particles (sparks, smoke, coins,
// an explosion), described in data and simulated exactly, so it can be tested without drawing.
//
//   { "type": "ParticleEffect", "kind": "Coins", "burst": 12, "rate": 0, "duration": 1,
//     "speed": 3, "lifetime": 0.8, "gravity": 1, "color": "#FFD020" }
// An effect plays when its object is shown or spawned (playOnShow), or when play() is called;
// play() on a playing effect starts it over. Hiding the object or disabling the component
// ends it at once. Time is game time: a paused game freezes its effects.
//
// Emission: each cycle of `duration` seconds (at least 0.01) starts with `burst` particles; while emitting,
// `rate` more per second (the n-th at n / rate seconds). A non-looping effect emits for one
// cycle; a looping one until stop(). stop() ends the emission; particles already out live
// their `lifetime`, and the effect stops playing when the last one is gone.
// Each particle leaves the object's origin in a direction within `spread` degrees of +y
// (180 = any direction), at 0.5..1 × `speed`, pulled down by `gravity` × 9.81 (negative
// rises, like smoke). Directions come from `seed`: the same effect looks the same every time.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace engine {

enum class ParticleKind { Sparks, Smoke, Coins, Explosion };

}  // namespace engine

ENGINE_ENUM(engine::ParticleKind, {"Sparks", 0}, {"Smoke", 1}, {"Coins", 2}, {"Explosion", 3})

namespace engine {

class ParticleEffect final : public Component {
public:
    // At most this many particles are alive at once (a mistyped burst of 2000000000 would need
    // gigabytes); the oldest come first, so a capped effect keeps its earliest particles.
    static constexpr int kMaxAlive = 10000;

    // The look (read by the presenter; size over life and fading depend on the kind).
    ParticleKind kind = ParticleKind::Sparks;
    Color color = Color::white();
    float size = 0.2f;  // world units at birth
    // Emission.
    float rate = 20.0f;  // particles per second while emitting
    int burst = 0;       // particles at the start of each cycle
    float speed = 2.0f;
    float spread = 180.0f;
    float lifetime = 1.0f;
    float gravity = 0.0f;
    int seed = 1;
    // Playback.
    float duration = 1.0f;
    bool looping = false;
    bool playOnShow = true;

    void play();
    void stop();   // ends the emission; live particles fade out
    void clear();  // ends everything at once
    bool isPlaying() const { return playing_; }
    // Scene and script form of play()/clear(): "playing": false keeps a shown effect still.
    void setPlaying(bool on);
    bool isEmitting() const { return playing_ && time_ < emissionEnd(); }
    float time() const { return time_; }  // seconds since play
    int emittedCount() const;
    int aliveCount() const;

    struct Particle {
        Vec3 position{0.0f};  // in the object's frame
        Vec3 velocity{0.0f};
        float age = 0.0f;
        float size = 0.0f;
        Color color;
    };
    // The particles alive now (bursts first, then the stream).
    std::vector<Particle> particles() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    static constexpr float kShortestCycle = 0.01f;
    float cycle() const;
    float emissionEnd() const;
    // Calls fn(birthTime, id) for every particle alive now, oldest first within bursts and
    // within the stream.
    template <class Fn>
    void forEachAlive(Fn&& fn) const;

    bool playing_ = false;
    float time_ = 0.0f;
    float stoppedAt_ = -1.0f;  // time of stop(), or -1
};
REFLECT(ParticleEffect, FIELD(kind), FIELD(color), FIELD(size), FIELD(rate), FIELD(burst), FIELD(speed),
        FIELD(spread), FIELD(lifetime), FIELD(gravity), FIELD(seed), FIELD(duration), FIELD(looping),
        FIELD(playOnShow), PROPERTY(playing, isPlaying, setPlaying), OPERATION(play), OPERATION(stop),
        OPERATION(clear))

}  // namespace engine
