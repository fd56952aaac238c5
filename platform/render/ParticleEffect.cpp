/*
 * Computes particles from the playing time instead of storing them. `update` advances the clock,
 * `forEachAlive` works out which births are still within their lifetime, and `particles` derives
 * each one's motion and look from its age and a hash of its id. The same time and settings
 * therefore give the same picture, and `aliveCount` agrees with `particles` because both use that
 * walk.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Time.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

// Scrambles the bits so that neighbouring ids give unrelated values, while equal input gives equal
// output.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
float unit(uint64_t h) { return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24); }

}  // namespace

void ParticleEffect::play() {
    playing_ = true;
    time_ = 0.0f;
    stoppedAt_ = -1.0f;
}

void ParticleEffect::stop() {
    // A repeated stop keeps the first time. `playing_` stays true so that living particles finish;
    // `clear` removes them at once.
    if (playing_ && stoppedAt_ < 0.0f) stoppedAt_ = time_;
}

void ParticleEffect::clear() {
    playing_ = false;
    time_ = 0.0f;
    stoppedAt_ = -1.0f;
}

void ParticleEffect::setPlaying(bool on) {
    if (on == playing_) return;
    // Switching off drops living particles immediately, unlike `stop`. The test above keeps a
    // repeated "on" from restarting the effect.
    on ? play() : clear();
}

void ParticleEffect::onEnable() {
    if (playOnShow) play();
}

void ParticleEffect::onDisable() { clear(); }

void ParticleEffect::update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    // Both tests are needed: a looping effect may have nobody alive between two bursts.
    if (!isEmitting() && aliveCount() == 0) clear();
}

float ParticleEffect::cycle() const { return std::max(duration, kShortestCycle); }

float ParticleEffect::emissionEnd() const {
    double end = looping ? std::numeric_limits<double>::infinity() : cycle();
    if (stoppedAt_ >= 0.0f) end = std::min(end, static_cast<double>(stoppedAt_));
    return static_cast<float>(end);
}

namespace {
// How many of the moments 0, step, 2·step, … are at or before `now` and before `end`.
// Counts beyond this are taken as "more than will ever be drawn" (a rate of 1e30 a second),
// kept well inside a long.
constexpr double kMostMoments = 1e15;
long momentsUpTo(double now, double end, double step) {
    if (now < 0.0 || end <= 0.0) return 0;
    // The +1 counts moment 0. With step 0.5, now = 1 and end = 1 this gives 3, and the next line
    // cuts it to 2 because the moment at `end` is excluded.
    double count = std::floor(now / step) + 1.0;
    if (std::isfinite(end)) count = std::min(count, std::ceil(end / step));
    return static_cast<long>(std::min(count, kMostMoments));
}
// The first of those moments after `after`.
long firstMomentAfter(double after, double step) {
    if (after < 0.0) return 0;
    // Strictly after: with step 0.5 and `after` 0.5 the result is 2, so a particle whose age
    // equals its lifetime is already gone.
    return static_cast<long>(std::min(std::floor(after / step), kMostMoments)) + 1;
}
}  // namespace

template <class Fn>
void ParticleEffect::forEachAlive(Fn&& fn) const {
    if (!playing_) return;
    const double now = time_, end = emissionEnd(), oldest = now - lifetime;
    // One budget for both sources. Bursts draw on it first, and each source goes from oldest to
    // newest, so the later births are dropped when it runs out.
    int left = kMaxAlive;
    if (burst > 0) {
        const double step = cycle();
        const long cycles = looping ? momentsUpTo(now, end, step) : std::min(1L, momentsUpTo(now, end, step));
        // Starting at the first living birth keeps the cost from growing with playing time.
        for (long k = firstMomentAfter(oldest, step); k < cycles; ++k)
            for (int m = 0; m < burst; ++m) {
                if (left-- == 0) return;
                fn(static_cast<float>(k * step), (static_cast<uint64_t>(k) << 32) | static_cast<uint64_t>(m));
            }
    }
    if (rate > 0.0f) {
        const double step = 1.0 / rate;
        const long emitted = momentsUpTo(now, end, step);
        for (long n = firstMomentAfter(oldest, step); n < emitted; ++n) {
            if (left-- == 0) return;
            // The top bit sets these ids apart from burst ids, which hold the cycle in the upper
            // half and the index in the lower.
            fn(static_cast<float>(n * step), (1ull << 63) | static_cast<uint64_t>(n));
        }
    }
}

int ParticleEffect::emittedCount() const {
    if (!playing_) return 0;
    double count = 0;  // a double: cycles × burst may pass a long
    if (burst > 0) {
        const long cycles = momentsUpTo(time_, emissionEnd(), cycle());
        count += static_cast<double>(looping ? cycles : std::min(1L, cycles)) * burst;
    }
    if (rate > 0.0f) count += static_cast<double>(momentsUpTo(time_, emissionEnd(), 1.0 / rate));
    // Limited before the cast, since converting an out-of-range double to int is undefined.
    return static_cast<int>(std::min<double>(count, std::numeric_limits<int>::max()));
}

int ParticleEffect::aliveCount() const {
    int count = 0;
    forEachAlive([&](float, uint64_t) { ++count; });
    return count;
}

std::vector<ParticleEffect::Particle> ParticleEffect::particles() const {
    std::vector<Particle> out;
    // The angle from +y: 0 sends everything straight up, 180 covers the whole sphere.
    const float cone = std::clamp(spread, 0.0f, 180.0f) * kPi / 180.0f;
    forEachAlive([&](float born, uint64_t id) {
        const float age = time_ - born;
        // Depends on seed and id only, so a particle keeps its direction and speed from frame to
        // frame.
        const uint64_t h1 = mix(static_cast<uint64_t>(seed) * 0x100000001B3ull ^ id);
        const uint64_t h2 = mix(h1), h3 = mix(h2);
        // Uniform over the spherical cap within `cone` of +y.
        const float cosTheta = 1.0f - unit(h1) * (1.0f - std::cos(cone));
        // Rounding may push the difference slightly below zero, which would make the root NaN.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = 2.0f * kPi * unit(h2);
        const Vec3 dir{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        Particle p;
        p.age = age;
        // Launch speed varies from half of `speed` up to nearly all of it.
        const Vec3 v0 = dir * (speed * (0.5f + 0.5f * unit(h3)));
        const Vec3 g{0.0f, -gravity * kGravity, 0.0f};
        p.velocity = v0 + g * age;
        // Solved from the age directly, so the path does not depend on the frame rate.
        p.position = v0 * age + 0.5f * g * age * age;
        const float life = lifetime > 0.0f ? age / lifetime : 1.0f;
        float grow = 1.0f, alpha = 1.0f - life;
        switch (kind) {
            case ParticleKind::Sparks: grow = 1.0f - life; break;
            case ParticleKind::Smoke: grow = 1.0f + life; break;
            // Opaque for the first 70 % of life, then fading: at 0.85 alpha is 0.15 / 0.3 = 0.5.
            case ParticleKind::Coins: alpha = life < 0.7f ? 1.0f : (1.0f - life) / 0.3f; break;
            case ParticleKind::Explosion: grow = 1.0f + 0.5f * life; break;
        }
        p.size = size * grow;
        p.color = color;
        p.color.a *= alpha;
        out.push_back(p);
    });
    return out;
}

}  // namespace engine
