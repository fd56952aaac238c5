// platform/audio/ClipLibrary.h — every sound of the game, synthesized when the game starts.
//
// There are no sound files: each clip is built from a short recipe (oscillators, noise from a
// fixed seed, envelopes, little sequenced tunes), so two runs hear exactly the same samples.
// All clips are 22050 Hz mono. The library is built once and then only read.
//
// Clips: "key-click", "button-click", "coin", "door-open", "door-close", "horn",
// "engine-loop" (loopable), "footstep-1".."footstep-4", "win-jingle", "lose-jingle",
// "explosion", "spike-hit", "mission-passed", "music-1".."music-3" and "music-menu" (loopable
// tunes); the motors "engine-hatch", "engine-sedan", "engine-van", "engine-sport",
// "engine-bike" (loopable, one second at the idle firing rate: motorIdleHz); "tyre-skid",
// "tyre-road", "tyre-grass" (loopable); "impact-scrape", "impact-thump", "impact-crash",
// "barrier-break"; the weapons' "shot-gun", "shot-rocket", "shot-blaster"; the city's
// "city-ambience" and "wind" (loopable).
#pragma once

#include <string_view>
#include <vector>

#include "platform/audio/ClipData.h"

namespace engine {

class ClipLibrary {
public:
    static constexpr int kSampleRate = 22050;
    // The firing rate (Hz) each motor clip is recorded at: played at pitch p it sounds p times
    // higher.
    static int motorIdleHz(std::string_view clipName);

    ClipLibrary();  // synthesizes every clip (a few tens of milliseconds)

    // nullptr when there is no clip of that name.
    const ClipData* find(std::string_view name) const;
    // Clip names in the order above.
    std::vector<std::string_view> names() const;
    const std::vector<ClipData>& clips() const { return clips_; }
    // Memory held by the samples.
    size_t sampleBytes() const;

private:
    std::vector<ClipData> clips_;
};

}  // namespace engine
