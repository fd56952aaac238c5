// platform/audio/ClipLibrary.cpp — the recipes behind every sound of the game.
//
// Each recipe mixes into a float buffer; the buffer is then scaled so its loudest sample sits at
// a fixed level below full scale (never clipped) and rounded to 16 bits. Loopable clips are
// mixed "on a ring": sound running past the end continues at the start, so the loop point is
// as smooth as any other instant of the clip.
#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace engine {
namespace {

constexpr int kRate = ClipLibrary::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Sound effects sit a little louder than the music beds under them.
constexpr float kEffectPeak = 0.8f;
constexpr float kMusicPeak = 0.6f;

long samplesFor(double seconds) { return static_cast<long>(std::lround(seconds * kRate)); }

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

class Buffer {
public:
    Buffer(long length, bool ring) : data_(static_cast<size_t>(std::max(length, 1L)), 0.0f), ring_(ring) {}

    long size() const { return static_cast<long>(data_.size()); }
    bool ring() const { return ring_; }
    float& at(long i) { return data_[static_cast<size_t>(i)]; }
    const std::vector<float>& data() const { return data_; }

    void add(long i, float v) {
        const long n = size();
        if (ring_) {
            while (i >= n) i -= n;  // sounds overrun the end by less than a loop: no division
            while (i < 0) i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        data_[static_cast<size_t>(i)] += v;
    }

private:
    std::vector<float> data_;
    bool ring_;
};

// xorshift32: tiny, fast, and the same sequence on every platform.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t nextInt() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float next() { return static_cast<float>(nextInt() * (2.0 / 4294967295.0) - 1.0); }
    int below(int n) { return static_cast<int>(nextInt() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

// A sine by rotation: one complex multiply a sample instead of a call to sin. The cosine it
// carries gives the overtones cheaply (sin 2x = 2 sin x cos x, and so on).
class Rotor {
public:
    explicit Rotor(double hz) : dc_(std::cos(kTwoPi * hz / kRate)), ds_(std::sin(kTwoPi * hz / kRate)) {}
    double sin() const { return s_; }
    double cos() const { return c_; }
    void step() {
        const double c = c_ * dc_ - s_ * ds_;
        s_ = s_ * dc_ + c_ * ds_;
        c_ = c;
    }

private:
    double c_ = 1.0, s_ = 0.0;
    double dc_, ds_;
};

enum class Wave {
    sine,
    bright,  // sine with its 2nd and 3rd harmonics: a plucked, reedy lead
    square,  // the first three odd harmonics of a square: hollow, retro, free of aliasing
    organ,   // fundamental plus octave and twelfth
};

double waveValue(Wave wave, const Rotor& r) {
    const double s = r.sin(), c = r.cos();
    switch (wave) {
        case Wave::sine: return s;
        case Wave::bright: return (s + 0.5 * (2 * s * c) + 0.25 * (3 * s - 4 * s * s * s)) / 1.4;
        case Wave::square: {
            const double s3 = 3 * s - 4 * s * s * s;
            const double s5 = 5 * s - 20 * s * s * s + 16 * s * s * s * s * s;
            return (s + s3 / 3 + s5 / 5) / 1.2;
        }
        case Wave::organ: return (s + 0.5 * (2 * s * c) + 0.3 * (3 * s - 4 * s * s * s)) / 1.5;
    }
    return s;
}

// Attack ramp, optional exponential decay, linear release down to exactly 0 at the end.
struct Envelope {
    double attack = 0.005;   // seconds
    double decay = 0.0;      // time constant in seconds, 0 = hold
    double release = 0.02;   // seconds
};

// Walks an envelope sample by sample; the decay is a running product, not an exp per sample.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& env, long length)
        : attackEnd_(static_cast<long>(env.attack * kRate)),
          releaseStart_(length - static_cast<long>(env.release * kRate)),
          length_(length),
          decayStep_(env.decay > 0.0 ? std::exp(-1.0 / (env.decay * kRate)) : 1.0) {}

    float next() {
        double g = decay_;
        if (i_ < attackEnd_) g *= static_cast<double>(i_) / static_cast<double>(attackEnd_);
        if (i_ >= releaseStart_ && length_ > releaseStart_)
            g *= std::max(0.0, static_cast<double>(length_ - i_) / static_cast<double>(length_ - releaseStart_));
        decay_ *= decayStep_;
        ++i_;
        return static_cast<float>(g);
    }

private:
    long attackEnd_, releaseStart_, length_;
    double decayStep_;
    double decay_ = 1.0;
    long i_ = 0;
};

void tone(Buffer& b, long start, long length, double hz, float amp, Wave wave, const Envelope& env,
          double vibratoHz = 0.0, double vibratoDepth = 0.0) {
    EnvelopeRun gain(env, length);
    if (vibratoHz <= 0.0) {
        Rotor r(hz);
        for (long i = 0; i < length; ++i) {
            b.add(start + i, amp * gain.next() * static_cast<float>(waveValue(wave, r)));
            r.step();
        }
        return;
    }
    double phase = 0.0;
    for (long i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz * (1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t));
        b.add(start + i, amp * gain.next() * static_cast<float>(std::sin(phase)));
        phase += kTwoPi * f / kRate;
    }
}

// A sine gliding exponentially from one pitch to another: thumps, booms, zaps.
void sweep(Buffer& b, long start, long length, double fromHz, double toHz, float amp, const Envelope& env) {
    double phase = 0.0;
    const double glide = std::pow(toHz / fromHz, 1.0 / static_cast<double>(length));
    double f = fromHz;
    EnvelopeRun gain(env, length);
    for (long i = 0; i < length; ++i) {
        b.add(start + i, amp * gain.next() * static_cast<float>(std::sin(phase)));
        phase += kTwoPi * f / kRate;
        f *= glide;
    }
}

double onePole(double cutoffHz) { return 1.0 - std::exp(-kTwoPi * cutoffHz / kRate); }

// Noise through a low-pass (and optionally a high-pass) filter, shaped by an envelope.
// `lowFromHz`..`lowToHz` sweeps the low-pass cutoff over the burst.
void noiseBurst(Buffer& b, long start, long length, float amp, const Envelope& env, uint32_t seed, double lowFromHz,
                double lowToHz, double highHz = 0.0) {
    Noise noise(seed);
    double low = 0.0, lowForHigh = 0.0;
    const double high = highHz > 0.0 ? onePole(highHz) : 0.0;
    EnvelopeRun gain(env, length);
    double lowCoefficient = onePole(lowFromHz);
    for (long i = 0; i < length; ++i) {
        if (lowFromHz != lowToHz && i % 32 == 0) {  // the sweep is slow: retune now and then
            const double u = static_cast<double>(i) / static_cast<double>(length);
            lowCoefficient = onePole(lowFromHz + (lowToHz - lowFromHz) * u);
        }
        low += lowCoefficient * (noise.next() - low);
        double v = low;
        if (highHz > 0.0) {
            lowForHigh += high * (v - lowForHigh);
            v -= lowForHigh;
        }
        b.add(start + i, amp * gain.next() * static_cast<float>(v));
    }
}

ClipData finish(std::string name, const Buffer& b, float peak) {
    float loudest = 0.0f;
    for (float v : b.data()) loudest = std::max(loudest, std::fabs(v));
    const float scale = loudest > 0.0f ? peak * 32767.0f / loudest : 0.0f;

    ClipData clip;
    clip.name = std::move(name);
    clip.sampleRate = kRate;
    clip.channels = 1;
    clip.loopable = b.ring();
    clip.samples.reserve(b.data().size());
    for (float v : b.data()) {
        const long s = std::lround(v * scale);
        clip.samples.push_back(static_cast<int16_t>(std::clamp(s, -32767L, 32767L)));
    }
    return clip;
}

// --- interface and pick-up sounds -----------------------------------------------------------

ClipData keyClick() {
    Buffer b(samplesFor(0.03), false);
    noiseBurst(b, 0, b.size(), 1.0f, {0.0005, 0.004, 0.005}, 11, 9000, 6000, 1500);
    tone(b, 0, b.size(), 2800, 0.5f, Wave::sine, {0.0005, 0.005, 0.005});
    return finish("key-click", b, kEffectPeak * 0.8f);
}

ClipData buttonClick() {
    Buffer b(samplesFor(0.08), false);
    sweep(b, 0, b.size(), 1400, 700, 1.0f, {0.001, 0.018, 0.01});
    noiseBurst(b, 0, samplesFor(0.01), 0.4f, {0.0005, 0.003, 0.003}, 12, 7000, 5000);
    return finish("button-click", b, kEffectPeak);
}

ClipData coin() {
    // The classic two-note chime: B5 then a ringing E6.
    Buffer b(samplesFor(0.5), false);
    tone(b, 0, samplesFor(0.08), midiToHz(83), 0.8f, Wave::square, {0.002, 0.0, 0.01});
    tone(b, samplesFor(0.075), samplesFor(0.425), midiToHz(88), 0.8f, Wave::square, {0.002, 0.13, 0.05});
    return finish("coin", b, kEffectPeak);
}

// --- the car ---------------------------------------------------------------------------------

ClipData doorOpen() {
    Buffer b(samplesFor(0.6), false);
    // Latch letting go, then the hinge creaking as the door swings.
    noiseBurst(b, 0, samplesFor(0.04), 1.0f, {0.001, 0.01, 0.01}, 21, 4000, 2000, 600);
    sweep(b, samplesFor(0.01), samplesFor(0.05), 900, 500, 0.5f, {0.001, 0.012, 0.01});
    const long creakStart = samplesFor(0.08), creakLength = samplesFor(0.5);
    double phase = 0.0;
    Noise jitter(22);
    EnvelopeRun gain({0.05, 0.0, 0.15}, creakLength);
    for (long i = 0; i < creakLength; ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(creakLength);
        const double f = 140.0 + 90.0 * u + 6.0 * jitter.next();
        phase += kTwoPi * f / kRate;
        // A creak is a buzz of little stick-slip pulses: a sharpened sine, wobbling in loudness.
        const double pulse = std::pow(std::fabs(std::sin(phase)), 6.0) * (std::sin(phase) > 0 ? 1 : -1);
        const double wobble = 0.6 + 0.4 * std::sin(kTwoPi * 3.5 * u);
        b.add(creakStart + i, 0.35f * gain.next() * static_cast<float>(pulse * wobble));
    }
    return finish("door-open", b, kEffectPeak);
}

ClipData doorClose() {
    Buffer b(samplesFor(0.45), false);
    // A heavy thud of the panel, the latch clicking home a moment later.
    sweep(b, 0, samplesFor(0.35), 90, 40, 1.0f, {0.002, 0.08, 0.05});
    noiseBurst(b, 0, samplesFor(0.2), 0.9f, {0.001, 0.04, 0.05}, 31, 900, 200);
    noiseBurst(b, samplesFor(0.045), samplesFor(0.03), 0.5f, {0.0005, 0.006, 0.01}, 32, 5000, 3000, 800);
    return finish("door-close", b, kEffectPeak);
}

ClipData horn() {
    // Two reedy notes a major third apart, like a twin-tone car horn.
    Buffer b(samplesFor(0.7), false);
    const Envelope env{0.012, 0.0, 0.05};
    tone(b, 0, b.size(), 392.0, 0.5f, Wave::square, env);
    tone(b, 0, b.size(), 494.0, 0.45f, Wave::square, env);
    tone(b, 0, b.size(), 784.0, 0.08f, Wave::sine, env);
    return finish("horn", b, kEffectPeak);
}

ClipData engineLoop() {
    // One second of idling engine. Every part repeats a whole number of times per second
    // (firing at 50 Hz with its harmonics, a 25 Hz lope, a 5 Hz shudder), and the rumble noise
    // is filtered round the ring, so the clip loops without a seam.
    Buffer b(kRate, true);
    const long n = b.size();
    const std::array<std::pair<double, float>, 6> partials{{{25, 0.35f}, {50, 1.0f}, {100, 0.6f}, {150, 0.35f},
                                                            {200, 0.2f}, {300, 0.1f}}};
    for (const auto& [hz, amp] : partials) {
        Rotor r(hz);
        for (long i = 0; i < n; ++i) {
            b.at(i) += amp * static_cast<float>(r.sin());
            r.step();
        }
    }
    Rotor shudder(5.0);
    for (long i = 0; i < n; ++i) {
        b.at(i) *= static_cast<float>(0.85 + 0.15 * shudder.sin());
        shudder.step();
    }
    std::vector<float> white(static_cast<size_t>(n));
    Noise noise(41);
    for (float& v : white) v = noise.next();
    const double a = onePole(400.0);
    double low = 0.0;
    for (int pass = 0; pass < 2; ++pass) {  // the first pass only settles the filter
        for (long i = 0; i < n; ++i) {
            low += a * (white[static_cast<size_t>(i)] - low);
            if (pass == 1) b.at(i) += 0.5f * static_cast<float>(low);
        }
    }
    return finish("engine-loop", b, kEffectPeak * 0.9f);
}

// --- motors and tyres -------------------------------------------------------------------------
//
// Each motor is one second at its idle firing rate; the drive plays it faster as the engine
// revs. Every partial repeats a whole number of times a second, and the noise is filtered
// round the ring, so the loops have no seam. The firing rate is the loudest partial, so the
// pitch a listener hears is the engine speed.

struct MotorRecipe {
    const char* name;
    int hz;               // firing rate at idle (even: the half-rate lope is whole too)
    int harmonics;        // partials above the firing rate
    double rolloff;       // partial n is 1/n^rolloff as loud
    float oddBoost;       // extra on the odd partials: a hollower, buzzier motor
    float lope;           // the half-rate partial: a single's or a V-twin's uneven beat
    float clatter;        // a click at every firing: a diesel's knock
    float rumble;         // filtered noise under it
    double rumbleHz;
    uint32_t seed;
};

// Low-passed noise laid round a ring buffer: the filter runs twice, the first pass settles it.
void ringNoise(Buffer& b, float amp, double cutoffHz, uint32_t seed, double highHz = 0.0) {
    const long n = b.size();
    std::vector<float> white(static_cast<size_t>(n));
    Noise noise(seed);
    for (float& v : white) v = noise.next();
    const double a = onePole(cutoffHz), h = highHz > 0.0 ? onePole(highHz) : 0.0;
    double low = 0.0, lowForHigh = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < n; ++i) {
            low += a * (white[static_cast<size_t>(i)] - low);
            double v = low;
            if (highHz > 0.0) {
                lowForHigh += h * (v - lowForHigh);
                v -= lowForHigh;
            }
            if (pass == 1) b.at(i) += amp * static_cast<float>(v);
        }
    }
}

ClipData motor(const MotorRecipe& r) {
    Buffer b(kRate, true);
    const long n = b.size();
    Noise phases(r.seed);
    auto partial = [&](double hz, float amp) {
        // A fixed random phase per partial: the wave does not pile up into one sharp spike.
        const double phase = kTwoPi * (phases.nextInt() % 1000) / 1000.0;
        const double w = kTwoPi * hz / kRate;
        for (long i = 0; i < n; ++i) b.at(i) += amp * static_cast<float>(std::sin(w * static_cast<double>(i) + phase));
    };
    for (int k = 1; k <= r.harmonics; ++k) {
        const float odd = k % 2 == 1 && k > 1 ? 1.0f + r.oddBoost : 1.0f;
        partial(static_cast<double>(r.hz * k), odd * static_cast<float>(1.0 / std::pow(k, r.rolloff)));
    }
    if (r.lope > 0.0f) partial(r.hz / 2.0, r.lope);
    if (r.clatter > 0.0f) {
        const long period = kRate / r.hz;
        for (long at = 0; at + period <= n; at += period)
            noiseBurst(b, at, period, r.clatter, {0.0003, 0.002, 0.002}, r.seed + static_cast<uint32_t>(at), 6000, 4000,
                       1500);
    }
    ringNoise(b, r.rumble, r.rumbleHz, r.seed + 1);
    return finish(r.name, b, kEffectPeak * 0.9f);
}

const MotorRecipe kMotors[] = {
    // A small hatchback: a light, buzzy four revving high.
    {"engine-hatch", 60, 8, 0.8, 0.5f, 0.0f, 0.0f, 0.35f, 900, 401},
    // A saloon: a smooth, round six.
    {"engine-sedan", 50, 5, 1.3, 0.0f, 0.0f, 0.0f, 0.3f, 400, 402},
    // A van: a deep diesel with its knock.
    {"engine-van", 36, 6, 1.2, 0.2f, 0.0f, 0.15f, 0.4f, 300, 403},
    // A sports car: a rich, rasping V8.
    {"engine-sport", 70, 12, 0.6, 0.3f, 0.25f, 0.0f, 0.3f, 1500, 404},
    // A motorbike: a twin's uneven beat, many partials, thin body.
    {"engine-bike", 80, 14, 0.5, 0.3f, 0.3f, 0.05f, 0.2f, 2500, 405},
};

ClipData tyreSkid() {
    // A squeal: a tyre's stick-slip tone wobbling over the scrubbing hiss of rubber.
    Buffer b(kRate, true);
    tone(b, 0, b.size(), 880, 0.5f, Wave::bright, {0.0, 0.0, 0.0}, 6.0, 0.02);
    tone(b, 0, b.size(), 1320, 0.2f, Wave::sine, {0.0, 0.0, 0.0}, 4.0, 0.015);
    ringNoise(b, 0.8f, 4000, 411, 1200);
    return finish("tyre-skid", b, kEffectPeak * 0.8f);
}

ClipData tyreRoll() {
    // Tyres on tarmac: a roar in the middle of the range (above the motors' notes) with a
    // little hiss over it.
    Buffer b(kRate, true);
    ringNoise(b, 1.0f, 1000, 424, 300);
    ringNoise(b, 0.15f, 3000, 425, 1500);
    return finish("tyre-road", b, kEffectPeak * 0.7f);
}

ClipData tyreGrass() {
    // Tyres on a lawn: a low, soft thrum of the ground giving way, blades brushing the tread
    // in uneven swishes over it; no hum.
    Buffer b(kRate, true);
    ringNoise(b, 1.0f, 250, 426, 60);
    const long n = b.size();
    Noise gaps(427);
    for (long at = 0; at < n;) {
        const long length = samplesFor(0.04 + 0.08 * gaps.below(100) / 100.0);
        if (at + length > n) break;
        noiseBurst(b, at, length, 0.25f, {0.01, 0.02, 0.02}, 428 + static_cast<uint32_t>(at), 1800, 1200, 500);
        at += length + samplesFor(0.02 * gaps.below(100) / 100.0);
    }
    return finish("tyre-grass", b, kEffectPeak * 0.5f);
}

// --- knocks and breakage ----------------------------------------------------------------------

ClipData impactScrape() {
    // Metal dragged along metal: a grinding band of noise with a rough, wavering ring.
    Buffer b(samplesFor(0.6), false);
    noiseBurst(b, 0, b.size(), 0.9f, {0.01, 0.0, 0.2}, 431, 5000, 2500, 900);
    tone(b, 0, b.size(), 1450, 0.25f, Wave::square, {0.01, 0.25, 0.2}, 11.0, 0.04);
    return finish("impact-scrape", b, kEffectPeak * 0.8f);
}

ClipData impactThump() {
    // A bodywork knock: a dull low blow and a short rattle.
    Buffer b(samplesFor(0.35), false);
    sweep(b, 0, samplesFor(0.3), 120, 50, 1.0f, {0.001, 0.06, 0.05});
    noiseBurst(b, 0, samplesFor(0.12), 0.7f, {0.0005, 0.03, 0.03}, 441, 2500, 600, 100);
    return finish("impact-thump", b, kEffectPeak);
}

ClipData impactCrash() {
    // A hard crash: the blow, crumpling metal, then glass and bits falling.
    Buffer b(samplesFor(1.2), false);
    sweep(b, 0, samplesFor(0.4), 90, 35, 1.0f, {0.001, 0.1, 0.1});
    noiseBurst(b, 0, samplesFor(0.5), 1.0f, {0.001, 0.12, 0.1}, 451, 6000, 800, 200);
    Noise bits(452);
    for (int i = 0; i < 24; ++i) {
        const long at = samplesFor(0.08 + 0.9 * (bits.nextInt() % 1000) / 1000.0);
        const double hz = 2500.0 + 3000.0 * (bits.nextInt() % 1000) / 1000.0;
        tone(b, at, samplesFor(0.08), hz, 0.12f, Wave::sine, {0.0005, 0.02, 0.02});
    }
    return finish("impact-crash", b, kEffectPeak);
}

ClipData barrierBreak() {
    // A plastic barrier splitting: sharp cracks, then the pieces clattering.
    Buffer b(samplesFor(0.8), false);
    for (int i = 0; i < 3; ++i)
        noiseBurst(b, samplesFor(0.03 * i), samplesFor(0.05), 1.0f - 0.2f * i, {0.0003, 0.01, 0.02},
                   461u + static_cast<uint32_t>(i), 7000, 3000, 600);
    sweep(b, 0, samplesFor(0.15), 300, 120, 0.5f, {0.001, 0.04, 0.04});
    Noise clatter(465);
    for (int i = 0; i < 14; ++i) {
        const long at = samplesFor(0.12 + 0.6 * (clatter.nextInt() % 1000) / 1000.0);
        noiseBurst(b, at, samplesFor(0.03), 0.35f, {0.0005, 0.008, 0.01}, 466u + static_cast<uint32_t>(i), 4000, 2000,
                   500);
    }
    return finish("barrier-break", b, kEffectPeak);
}

// --- weapons ----------------------------------------------------------------------------------

ClipData gunShot() {
    // A gunshot: a hard crack and a short boom behind it.
    Buffer b(samplesFor(0.4), false);
    noiseBurst(b, 0, samplesFor(0.25), 1.0f, {0.0002, 0.03, 0.05}, 471, 9000, 1500, 300);
    sweep(b, 0, samplesFor(0.2), 160, 60, 0.7f, {0.0005, 0.05, 0.05});
    return finish("shot-gun", b, kEffectPeak);
}

ClipData rocketLaunch() {
    // A rocket leaving its tube: a thump, then a hissing rush sweeping away.
    Buffer b(samplesFor(1.0), false);
    sweep(b, 0, samplesFor(0.15), 110, 60, 0.8f, {0.001, 0.05, 0.05});
    noiseBurst(b, 0, b.size(), 0.9f, {0.02, 0.35, 0.2}, 481, 1500, 6000, 400);
    return finish("shot-rocket", b, kEffectPeak);
}

ClipData blasterShot() {
    // An energy bolt: a fast downward zap with a buzzing edge.
    Buffer b(samplesFor(0.3), false);
    sweep(b, 0, b.size(), 1800, 220, 0.8f, {0.001, 0.08, 0.05});
    sweep(b, 0, b.size(), 2700, 330, 0.3f, {0.001, 0.06, 0.05});
    return finish("shot-blaster", b, kEffectPeak);
}

// --- the city ---------------------------------------------------------------------------------

// Slow swells of loudness: base + depth × sin at two rates (whole numbers of times round a
// loop, so it stays seamless).
void swell(Buffer& b, double base, double hzA, double depthA, double hzB, double depthB) {
    Rotor a(hzA), c(hzB);
    for (long i = 0; i < b.size(); ++i) {
        b.at(i) *= static_cast<float>(base + depthA * a.sin() + depthB * c.sin());
        a.step();
        c.step();
    }
}

ClipData cityAmbience() {
    // Distant traffic: a low rumble swelling and ebbing, a thin far-off hiss over it.
    Buffer b(4 * kRate, true);
    ringNoise(b, 1.0f, 180, 491);
    ringNoise(b, 0.2f, 2500, 492, 900);
    swell(b, 0.75, 0.25, 0.15, 0.5, 0.1);
    return finish("city-ambience", b, kMusicPeak);
}

ClipData wind() {
    // Air rushing past: band-limited noise gusting slowly.
    Buffer b(4 * kRate, true);
    ringNoise(b, 1.0f, 900, 495, 200);
    swell(b, 0.7, 0.5, 0.2, 0.75, 0.1);
    return finish("wind", b, kMusicPeak);
}

// --- on foot ----------------------------------------------------------------------------------

ClipData footstep(int which) {
    // A heel then a toe: two soft noise thumps with a low body, each step a little different.
    Buffer b(samplesFor(0.18), false);
    const uint32_t seed = 50u + static_cast<uint32_t>(which) * 7u;
    const double pitch = 1.0 + 0.06 * (which - 2.5);
    noiseBurst(b, 0, samplesFor(0.09), 1.0f, {0.002, 0.022, 0.02}, seed, 1800 * pitch, 600 * pitch, 120);
    sweep(b, 0, samplesFor(0.07), 140 * pitch, 70 * pitch, 0.6f, {0.002, 0.02, 0.02});
    const long toe = samplesFor(0.035 + 0.004 * which);
    noiseBurst(b, toe, samplesFor(0.09), 0.45f, {0.002, 0.018, 0.03}, seed + 1, 2500 * pitch, 900 * pitch, 200);
    return finish("footstep-" + std::to_string(which), b, kEffectPeak * 0.75f);
}

// --- outcomes ---------------------------------------------------------------------------------

ClipData winJingle() {
    // C major arpeggio climbing to a ringing top C.
    Buffer b(samplesFor(1.3), false);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const long start = samplesFor(0.12 * i);
        const long length = i == 3 ? b.size() - start : samplesFor(0.16);
        const Envelope env{0.004, i == 3 ? 0.35 : 0.0, i == 3 ? 0.2 : 0.03};
        tone(b, start, length, midiToHz(notes[i]), 0.6f, Wave::bright, env);
        tone(b, start, length, midiToHz(notes[i] - 12), 0.25f, Wave::square, env);
    }
    ClipData clip = finish("win-jingle", b, kEffectPeak);
    clip.ducksMusic = true;
    return clip;
}

ClipData loseJingle() {
    // Four sagging notes down a semitone at a time, the last one wobbling away.
    Buffer b(samplesFor(1.6), false);
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const long start = samplesFor(0.25 * i);
        const bool last = i == 3;
        const long length = last ? b.size() - start : samplesFor(0.24);
        const Envelope env{0.01, 0.0, last ? 0.35 : 0.04};
        tone(b, start, length, midiToHz(notes[i] - 12), 0.5f, Wave::square, env);
        tone(b, start, length, midiToHz(notes[i]), 0.35f, Wave::sine, env, last ? 5.0 : 0.0, last ? 0.02 : 0.0);
    }
    ClipData clip = finish("lose-jingle", b, kEffectPeak);
    clip.ducksMusic = true;
    return clip;
}

ClipData missionPassed() {
    // A short fanfare: a triplet pick-up into a held C major chord over a low C.
    Buffer b(samplesFor(2.4), false);
    const int pickup[] = {67, 67, 67, 72};
    const double times[] = {0.0, 0.12, 0.24, 0.36};
    for (int i = 0; i < 4; ++i) {
        const long start = samplesFor(times[i]);
        const long length = samplesFor(i == 3 ? 0.3 : 0.11);
        tone(b, start, length, midiToHz(pickup[i]), 0.5f, Wave::bright, {0.004, 0.0, 0.03});
    }
    const long chordStart = samplesFor(0.62), chordLength = b.size() - chordStart;
    const Envelope chordEnv{0.02, 1.2, 0.5};
    for (int note : {72, 76, 79}) tone(b, chordStart, chordLength, midiToHz(note), 0.3f, Wave::organ, chordEnv);
    tone(b, chordStart, chordLength, midiToHz(48), 0.45f, Wave::square, chordEnv);
    tone(b, chordStart, chordLength, midiToHz(84), 0.12f, Wave::sine, chordEnv, 5.5, 0.004);
    ClipData clip = finish("mission-passed", b, kEffectPeak);
    clip.ducksMusic = true;
    return clip;
}

// --- hazards ----------------------------------------------------------------------------------

ClipData explosion() {
    Buffer b(samplesFor(1.8), false);
    // The blast: a noise roar whose brightness falls away, over a deep falling boom.
    noiseBurst(b, 0, b.size(), 1.0f, {0.004, 0.45, 0.3}, 61, 3000, 150);
    sweep(b, 0, samplesFor(1.2), 70, 28, 0.9f, {0.005, 0.3, 0.2});
    // Debris crackling in the first half second.
    Noise crackle(62);
    for (int i = 0; i < 40; ++i) {
        const long at = samplesFor(0.05 + 0.5 * (crackle.nextInt() % 1000) / 1000.0);
        noiseBurst(b, at, samplesFor(0.012), 0.3f, {0.0005, 0.003, 0.004}, 63u + static_cast<uint32_t>(i), 6000,
                   4000, 1000);
    }
    return finish("explosion", b, kEffectPeak);
}

ClipData spikeHit() {
    // A metallic clang: inharmonic partials dying at different rates, over a sharp click.
    Buffer b(samplesFor(0.35), false);
    const struct { double hz, decay; float amp; } partials[] = {
        {520, 0.12, 0.6f}, {1170, 0.08, 0.45f}, {1890, 0.05, 0.35f}, {2730, 0.035, 0.25f}, {3610, 0.025, 0.15f}};
    for (const auto& p : partials) tone(b, 0, b.size(), p.hz, p.amp, Wave::sine, {0.0008, p.decay, 0.02});
    noiseBurst(b, 0, samplesFor(0.02), 0.8f, {0.0005, 0.004, 0.006}, 71, 8000, 5000, 1200);
    return finish("spike-hit", b, kEffectPeak);
}

// --- music ------------------------------------------------------------------------------------
//
// A tune is eight bars of sixteen steps over a four-chord progression played twice. The
// melody follows a fixed rhythm; its pitches are picked by a seeded walk over the key's scale
// that lands on chord tones on the beats, and the second half repeats the first with a new
// final bar that comes home to the root. Bass, a soft chord pad and a drum kit fill it out.

struct Tune {
    const char* name;
    double bpm;
    int root;  // MIDI note of the key's tonic in the melody's octave
    bool minor;
    std::array<int, 4> chords;  // scale degrees (0 = tonic) of the four chords
    const char* melody;         // 16 steps: 'x' starts a note
    const char* bass;           // 'x' root, 'o' fifth
    const char* kick;
    const char* snare;
    const char* hat;
    Wave lead;
    uint32_t seed;
};

constexpr int kBars = 8;
constexpr int kSteps = 16;

int scaleNote(const Tune& tune, int degree) {
    static constexpr int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    const int index = degree - octave * 7;
    return tune.root + 12 * octave + (tune.minor ? minor : major)[index];
}

bool isChordTone(int degree, int chord) {
    const int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

void kick(Buffer& b, long at) { sweep(b, at, samplesFor(0.18), 130, 45, 0.9f, {0.001, 0.06, 0.04}); }

void snare(Buffer& b, long at, uint32_t seed) {
    noiseBurst(b, at, samplesFor(0.14), 0.5f, {0.001, 0.05, 0.04}, seed, 7000, 4000, 900);
    tone(b, at, samplesFor(0.08), 190, 0.3f, Wave::sine, {0.001, 0.03, 0.02});
}

void hat(Buffer& b, long at, uint32_t seed) {
    noiseBurst(b, at, samplesFor(0.05), 0.18f, {0.0005, 0.012, 0.015}, seed, 10000, 10000, 5000);
}

ClipData music(const Tune& tune) {
    const long step = std::lround(kRate * 60.0 / tune.bpm / 4.0);  // sixteenth note
    const long bar = step * kSteps;
    Buffer b(bar * kBars, true);
    Noise pick(tune.seed);

    // Melody: pitches as scale degrees, chosen for the first half, reused for the second.
    std::vector<int> phrase;
    int degree = 7;  // start on the tonic an octave up
    for (int barIndex = 0; barIndex < kBars / 2; ++barIndex) {
        const int chord = tune.chords[static_cast<size_t>(barIndex)];
        for (int s = 0; s < kSteps; ++s) {
            if (tune.melody[s] != 'x') continue;
            const bool onBeat = s % 4 == 0;
            for (int tries = 0; tries < 8; ++tries) {
                const int moves[] = {-2, -1, -1, 1, 1, 2, 0, 3};
                const int next = std::clamp(degree + moves[pick.below(8)], 3, 12);
                if (!onBeat || isChordTone(next, chord) || tries == 7) {
                    degree = next;
                    break;
                }
            }
            phrase.push_back(degree);
        }
    }

    size_t noteIndex = 0;
    for (int barIndex = 0; barIndex < kBars; ++barIndex) {
        if (barIndex == kBars / 2) noteIndex = 0;
        const int chord = tune.chords[static_cast<size_t>(barIndex % 4)];
        const long barStart = bar * barIndex;
        const bool finalBar = barIndex == kBars - 1;

        // Pad: the chord held softly through the bar.
        for (int voice = 0; voice < 3; ++voice) {
            tone(b, barStart, bar, midiToHz(scaleNote(tune, chord + 2 * voice) - 12), 0.09f, Wave::sine,
                 {0.06, 0.0, 0.12});
        }
        // Bass.
        for (int s = 0; s < kSteps; ++s) {
            const char c = tune.bass[s];
            if (c != 'x' && c != 'o') continue;
            const int note = scaleNote(tune, chord + (c == 'o' ? 4 : 0)) - 24;
            tone(b, barStart + s * step, step * 2 - step / 4, midiToHz(note), 0.35f, Wave::square, {0.004, 0.25, 0.03});
        }
        // Drums.
        for (int s = 0; s < kSteps; ++s) {
            const long at = barStart + s * step;
            const uint32_t hitSeed = tune.seed * 31u + static_cast<uint32_t>(barIndex * kSteps + s);
            if (tune.kick[s] == 'x') kick(b, at);
            if (tune.snare[s] == 'x') snare(b, at, hitSeed);
            if (tune.hat[s] == 'x') hat(b, at, hitSeed + 7777u);
        }
        // Melody, with a quiet echo three steps behind (on the ring, so the last bar's echo
        // sounds at the start of the loop and the join is seamless).
        for (int s = 0; s < kSteps; ++s) {
            if (tune.melody[s] != 'x') continue;
            int next = s + 1;
            while (next < kSteps && tune.melody[next] != 'x') ++next;
            const long length = std::min<long>(next - s, 4) * step - step / 8;
            int deg = phrase[noteIndex++ % phrase.size()];
            if (finalBar && next >= kSteps) deg = 7;  // come home
            const double hz = midiToHz(scaleNote(tune, deg));
            const Envelope env{0.005, 0.4, 0.04};
            tone(b, barStart + s * step, length, hz, 0.3f, tune.lead, env);
            tone(b, barStart + (s + 3) * step, length, hz, 0.09f, tune.lead, env);
        }
    }
    return finish(tune.name, b, kMusicPeak);
}

const Tune kTunes[] = {
    // Bright cruising tune in C major, I - vi - IV - V.
    {"music-1", 120, 72, false, {0, 5, 3, 4}, "x.x.x..xx.x.x...", "x.....x.x.o.....", "x.......x.x.....",
     "....x.......x...", "x.x.x.x.x.x.x.x.", Wave::bright, 101},
    // Moody night drive in A minor, i - VI - III - VII.
    {"music-2", 100, 69, true, {0, 5, 2, 6}, "x...x.x.x...x.x.", "x.......o.......", "x.........x.....",
     "....x.......x...", "..x...x...x...x.", Wave::organ, 202},
    // Chase in E minor, i - iv - VI - v, busy hats.
    {"music-3", 140, 64, true, {0, 3, 5, 4}, "x.xx.x.xx.x.x.x.", "x.x.o.x.x.x.o.x.", "x...x...x...x...",
     "....x.......x..x", "xxxxxxxxxxxxxxxx", Wave::square, 303},
    // The menu's theme: an easy, warm groove in F major, I - iii - IV - V.
    {"music-menu", 96, 65, false, {0, 2, 3, 4}, "x..x..x.x...x...", "x.......x...o...", "x.......x.......",
     "....x.......x...", "x...x...x...x...", Wave::organ, 404},
};

}  // namespace

ClipLibrary::ClipLibrary() {
    clips_.reserve(40);
    clips_.push_back(keyClick());
    clips_.push_back(buttonClick());
    clips_.push_back(coin());
    clips_.push_back(doorOpen());
    clips_.push_back(doorClose());
    clips_.push_back(horn());
    clips_.push_back(engineLoop());
    for (int i = 1; i <= 4; ++i) clips_.push_back(footstep(i));
    clips_.push_back(winJingle());
    clips_.push_back(loseJingle());
    clips_.push_back(explosion());
    clips_.push_back(spikeHit());
    clips_.push_back(missionPassed());
    for (const Tune& tune : kTunes) clips_.push_back(music(tune));
    for (const MotorRecipe& recipe : kMotors) clips_.push_back(motor(recipe));
    clips_.push_back(tyreSkid());
    clips_.push_back(tyreRoll());
    clips_.push_back(tyreGrass());
    clips_.push_back(impactScrape());
    clips_.push_back(impactThump());
    clips_.push_back(impactCrash());
    clips_.push_back(barrierBreak());
    clips_.push_back(gunShot());
    clips_.push_back(rocketLaunch());
    clips_.push_back(blasterShot());
    clips_.push_back(cityAmbience());
    clips_.push_back(wind());
}

int ClipLibrary::motorIdleHz(std::string_view clipName) {
    for (const MotorRecipe& r : kMotors)
        if (clipName == r.name) return r.hz;
    return 0;
}

const ClipData* ClipLibrary::find(std::string_view name) const {
    for (const ClipData& clip : clips_) {
        if (clip.name == name) return &clip;
    }
    return nullptr;
}

std::vector<std::string_view> ClipLibrary::names() const {
    std::vector<std::string_view> out;
    out.reserve(clips_.size());
    for (const ClipData& clip : clips_) out.emplace_back(clip.name);
    return out;
}

size_t ClipLibrary::sampleBytes() const {
    size_t bytes = 0;
    for (const ClipData& clip : clips_) bytes += clip.samples.size() * sizeof(int16_t);
    return bytes;
}

}  // namespace engine
