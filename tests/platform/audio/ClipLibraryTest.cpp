/*
 * Checks the sound clips that the library builds, both as a catalogue and as waveforms. A table
 * gives the names, loop flags and length limits in order, and the first tests hold the library to
 * it. The others measure the samples themselves: loudness, quiet ends, smooth loop joins and,
 * through small Fourier sums, pitch and tone. The tests share one library built on first use,
 * except the one that builds a second to compare with it.
 */
#include "platform/audio/ClipLibrary.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

using engine::ClipData;
using engine::ClipLibrary;

namespace {

// Built on the first call and kept for the whole run, so the clips are not made again for each
// test. It is const, so no test can change what the next one sees.
const ClipLibrary& library() {
    static const ClipLibrary lib;
    return lib;
}

struct Expected {
    const char* name;
    bool loopable;
    float minSeconds, maxSeconds;
};

// The order counts: names() is compared with this list entry by entry. A new clip needs its row at
// the same place as in the library.
const Expected kClips[] = {
    {"key-click", false, 0.005f, 0.2f},    {"button-click", false, 0.02f, 0.3f},
    {"coin", false, 0.1f, 1.0f},           {"door-open", false, 0.2f, 1.5f},
    {"door-close", false, 0.2f, 1.5f},     {"horn", false, 0.3f, 2.0f},
    {"engine-loop", true, 0.25f, 4.0f},    {"footstep-1", false, 0.05f, 0.5f},
    {"footstep-2", false, 0.05f, 0.5f},    {"footstep-3", false, 0.05f, 0.5f},
    {"footstep-4", false, 0.05f, 0.5f},    {"win-jingle", false, 0.5f, 4.0f},
    {"lose-jingle", false, 0.5f, 4.0f},    {"explosion", false, 0.5f, 4.0f},
    {"spike-hit", false, 0.1f, 1.5f},      {"mission-passed", false, 0.8f, 5.0f},
    {"music-1", true, 8.0f, 20.0f},        {"music-2", true, 8.0f, 20.0f},
    {"music-3", true, 8.0f, 20.0f},        {"music-menu", true, 8.0f, 30.0f},
    {"engine-hatch", true, 0.5f, 2.0f},    {"engine-sedan", true, 0.5f, 2.0f},
    {"engine-van", true, 0.5f, 2.0f},      {"engine-sport", true, 0.5f, 2.0f},
    {"engine-bike", true, 0.5f, 2.0f},     {"tyre-skid", true, 0.5f, 2.0f},
    {"tyre-road", true, 0.5f, 2.0f},       {"tyre-grass", true, 0.5f, 2.0f},
    {"impact-scrape", false, 0.2f, 1.5f},
    {"impact-thump", false, 0.1f, 1.0f},   {"impact-crash", false, 0.5f, 2.0f},
    {"barrier-break", false, 0.3f, 1.5f},  {"shot-gun", false, 0.1f, 1.0f},
    {"shot-rocket", false, 0.3f, 2.0f},    {"shot-blaster", false, 0.1f, 1.0f},
    {"city-ambience", true, 2.0f, 8.0f},   {"wind", true, 2.0f, 8.0f},
};

double rms(const std::vector<int16_t>& s) {
    double sum = 0.0;
    // Summed as doubles because a full-scale sample squared is about 1.07e9, and three of those
    // already overflow a 32-bit int. The vector must not be empty, or the division below gives
    // NaN.
    for (int16_t v : s) sum += double(v) * v;
    return std::sqrt(sum / double(s.size()));
}

int peak(const std::vector<int16_t>& s) {
    int p = 0;
    // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

// Mean absolute step between neighbouring samples over `count` steps ending at `end`.
double meanStep(const std::vector<int16_t>& s, size_t end, size_t count) {
    double sum = 0.0;
    // Reads s[end] as well, so end must be a valid index and at least count. With end 64 and count
    // 64 it covers the steps from 0 to 1 up to 63 to 64.
    for (size_t i = end - count; i < end; ++i) sum += std::abs(int(s[i + 1]) - int(s[i]));
    return sum / double(count);
}

// The centre of the spectrum (Hz) of the clip's first `count` samples, weighted by power, by
// a plain DFT.
double spectralCentroid(const ClipData& clip, size_t count) {
    const double pi = std::acos(-1.0);
    double weighted = 0.0, total = 0.0;
    // Bin 0 is the constant offset and has no pitch, so it is left out, and bins from count / 2 up
    // mirror the lower ones. The work grows with the square of count: 2048 samples take about 2.1
    // million rounds. The clip must hold at least count samples.
    for (size_t k = 1; k < count / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double a = 2.0 * pi * double(k) * double(i) / double(count);
            re += clip.samples[i] * std::cos(a);
            im -= clip.samples[i] * std::sin(a);
        }
        const double power = re * re + im * im;
        // Bin k stands for k * sampleRate / count Hz, so the sum divided by the total power is a
        // mean frequency in Hz.
        weighted += power * double(k) * clip.sampleRate / double(count);
        total += power;
    }
    // Silence has no power to divide by and gives 0.
    return total > 0.0 ? weighted / total : 0.0;
}

TEST(ClipLibrary, HoldsExactlyTheGamesClipsInOrder) {
    std::vector<std::string_view> expected;
    for (const Expected& e : kClips) expected.emplace_back(e.name);
    // Comparing whole vectors also catches an extra, missing or misplaced clip.
    EXPECT_EQ(library().names(), expected);
}

TEST(ClipLibrary, EveryClipHasItsFormatLengthAndLoopFlag) {
    for (const Expected& e : kClips) {
        const ClipData* clip = library().find(e.name);
        ASSERT_NE(clip, nullptr) << e.name;
        EXPECT_EQ(clip->name, e.name);
        EXPECT_EQ(clip->sampleRate, ClipLibrary::kSampleRate) << e.name;
        EXPECT_EQ(clip->channels, 1) << e.name;
        EXPECT_EQ(clip->loopable, e.loopable) << e.name;
        EXPECT_FLOAT_EQ(clip->lengthSeconds(), float(clip->samples.size()) / ClipLibrary::kSampleRate) << e.name;
        EXPECT_GE(clip->lengthSeconds(), e.minSeconds) << e.name;
        EXPECT_LE(clip->lengthSeconds(), e.maxSeconds) << e.name;
    }
}

TEST(ClipLibrary, UnknownNamesAreNotFound) {
    // Lookup is exact: a different case, a trailing space or a number just outside a series finds
    // nothing.
    for (const char* name : {"", "Coin", "music-4", "footstep-0", "coin "}) {
        EXPECT_EQ(library().find(name), nullptr) << '"' << name << '"';
    }
}

TEST(ClipLibrary, EveryClipIsAudibleAndNeverClipped) {
    for (const ClipData& clip : library().clips()) {
        // Scaled below full scale rather than clipped at it.
        EXPECT_LT(peak(clip.samples), 32000) << clip.name;
        // The integer division gives 10922, so the loudest sample must reach about a third of full
        // scale. The RMS check then rules out a clip that is one short peak and otherwise nearly
        // silent.
        EXPECT_GT(peak(clip.samples), 32767 / 3) << clip.name;
        EXPECT_GT(rms(clip.samples), 300.0) << clip.name;
    }
}

TEST(ClipLibrary, OneShotsStartAndEndInSilence) {
    // A clip that starts or stops away from zero clicks in the speaker.
    for (const ClipData& clip : library().clips()) {
        // Loops may start and end away from zero; what matters for them is the join, which has its
        // own test. The limit of 330 is about 1% of full scale.
        if (clip.loopable) continue;
        EXPECT_LT(std::abs(int(clip.samples.front())), 330) << clip.name;
        EXPECT_LT(std::abs(int(clip.samples.back())), 330) << clip.name;
    }
}

TEST(ClipLibrary, LoopsJoinWithoutAJump) {
    // Across the join (last sample, then the first again) the waveform moves no more than it
    // does from sample to sample just before and after it.
    for (const ClipData& clip : library().clips()) {
        if (!clip.loopable) continue;
        const auto& s = clip.samples;
        const size_t n = s.size();
        // The last 64 steps and the first 64, averaged. The first call ends at n - 1 because
        // meanStep reads that index too.
        const double local = (meanStep(s, n - 1, 64) + meanStep(s, 64, 64)) / 2.0;
        const double seam = std::abs(int(s.front()) - int(s.back()));
        // The limit scales with how lively the clip is near the join: a mean step of 100 allows a
        // jump of 316. The constant 16 leaves a little room where the clip is almost flat.
        EXPECT_LE(seam, 3.0 * local + 16.0) << clip.name << " seam " << seam << " local " << local;
    }
}

TEST(ClipLibrary, BuildsTheSameSamplesEveryTime) {
    const ClipLibrary again;
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(again.clips().size(), library().clips().size());
    for (size_t i = 0; i < again.clips().size(); ++i) {
        EXPECT_EQ(again.clips()[i].samples, library().clips()[i].samples) << again.clips()[i].name;
    }
}

TEST(ClipLibrary, FootstepsDifferFromEachOther) {
    for (int a = 1; a <= 4; ++a) {
        // Starting at a + 1 takes each of the six pairs once and never compares a clip with
        // itself.
        for (int b = a + 1; b <= 4; ++b) {
            EXPECT_NE(library().find("footstep-" + std::to_string(a))->samples,
                      library().find("footstep-" + std::to_string(b))->samples)
                << a << " vs " << b;
        }
    }
}

TEST(ClipLibrary, StaysSmallInMemory) {
    // The shift makes 8 MiB, 8,388,608 bytes, for all clips together.
    EXPECT_LT(library().sampleBytes(), size_t(8) << 20);
}

}  // namespace

// The strength of one frequency in a clip (a single DFT bin over the whole clip).
double strengthAt(const ClipData& clip, double hz) {
    double re = 0.0, im = 0.0;
    // The angle the wave turns per sample. The frequency need not fall on a whole bin of the clip.
    const double w = 2.0 * 3.14159265358979 * hz / clip.sampleRate;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        re += clip.samples[i] * std::cos(w * double(i));
        im += clip.samples[i] * std::sin(w * double(i));
    }
    // Not divided by the clip's length, so results compare only within one clip, as the motor test
    // does.
    return std::hypot(re, im);
}

TEST(ClipLibrary, EachMotorIsLoudestAtItsFiringRateAndTheMotorsDiffer) {
    // What a listener takes for the engine's pitch is the firing rate: it must be the
    // strongest partial, and the motors must not share one.
    std::vector<int> rates;
    for (const char* name : {"engine-hatch", "engine-sedan", "engine-van", "engine-sport", "engine-bike"}) {
        const ClipData* clip = library().find(name);
        ASSERT_NE(clip, nullptr) << name;
        const int hz = ClipLibrary::motorIdleHz(name);
        ASSERT_GT(hz, 0) << name;
        const double fundamental = strengthAt(*clip, hz);
        for (int other = 20; other <= 600; other += 2) {
            // The firing rate itself is skipped, as it could not be weaker than itself. The other
            // even frequencies from 20 to 600 Hz must all be.
            if (other == hz) continue;
            EXPECT_LT(strengthAt(*clip, other), fundamental) << name << " at " << other << " Hz";
        }
        // Compares with the motors already done, so two that share a rate fail at the second.
        for (int seen : rates) EXPECT_NE(seen, hz) << name;
        rates.push_back(hz);
    }
    // A clip that is not a motor has no idle rate and reports 0, which is why the loop first asks
    // for more than 0.
    EXPECT_EQ(ClipLibrary::motorIdleHz("horn"), 0);
}

TEST(ClipLibrary, GrassRollsLowerAndSofterThanTheRoad) {
    const ClipData* road = library().find("tyre-road");
    const ClipData* grass = library().find("tyre-grass");
    ASSERT_NE(road, nullptr);
    ASSERT_NE(grass, nullptr);
    const double roadCentre = spectralCentroid(*road, 2048), grassCentre = spectralCentroid(*grass, 2048);
    // If the road centred on 1000 Hz, the grass would have to stay below 600 Hz. Both use the same
    // 2048-sample window, so the two figures are comparable.
    EXPECT_LT(grassCentre, 0.6 * roadCentre) << "grass " << grassCentre << " Hz, road " << roadCentre << " Hz";
    EXPECT_LT(rms(grass->samples), 0.8 * rms(road->samples));
}
