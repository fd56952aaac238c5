/*
 * Draws integers and floats from one 64-bit engine, with every draw going through below(). The
 * same seed and the same order of calls therefore give the same results.
 */
#include "platform/core/Random.h"

namespace engine {

// The bound must not be zero, since it is used as a divisor.
uint64_t Random::below(uint64_t bound) {
    // Rejection sampling keeps the draw uniform for every bound.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t x;
    do {
        x = engine_();
    } while (x >= limit);
    return x % bound;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(below(span)));
}

int Random::rangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) return minInclusive;
    // Widening to 64 bits before subtracting keeps the full int range from overflowing: its span
    // is 2^32, which a 32-bit type cannot hold.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - minInclusive) + 1;
    return static_cast<int>(minInclusive + static_cast<int64_t>(below(span)));
}

float Random::value() {
    // 24 bits over [0, 2^24]: both 0 and 1 can come out.
    return static_cast<float>(below((1u << 24) + 1)) / static_cast<float>(1u << 24);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

Random& Random::global() {
    static Random r(1);
    return r;
}

}  // namespace engine
