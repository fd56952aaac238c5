// platform/core/Random.h — the one seeded random source of the game.
//
// Headless runs are seeded (default 1) so that a script replays exactly. The distributions are
// our own (not the standard library's) so results are the same with every compiler.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Integer in [minInclusive, maxInclusive].
    int rangeInclusive(int minInclusive, int maxInclusive);
    // Float in [min, max], both ends included.
    float range(float min, float max);
    // Float in [0, 1].
    float value();
    bool chance(float probability) { return value() < probability; }

    static Random& global();

private:
    uint64_t below(uint64_t bound);
    std::mt19937_64 engine_;
};

}  // namespace engine
