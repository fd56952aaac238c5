/*
 * Reads easing curves and loop types from JSON, given either as a name or as the enumeration's
 * number. The two FromJson functions do the reading and return nullopt for what they cannot place;
 * the two load functions call them and turn that nullopt into a load error, leaving `out`
 * untouched.
 */
#include "platform/tween/TweenTraits.h"

namespace engine {

std::optional<EaseType> easeTypeFromJson(const Json& j) {
    if (j.is_string()) return parseEaseType(j.get<std::string>());
    if (j.is_number_integer()) {
        const long long i = j.get<long long>();
        // The range is checked before the cast, while the number is still a long long, so -1 or a
        // huge value ends as nullopt.
        if (i >= 0 && i < kEaseTypeCount) return static_cast<EaseType>(i);
    }
    return std::nullopt;
}

std::optional<LoopType> loopTypeFromJson(const Json& j) {
    if (j.is_string()) return parseLoopType(j.get<std::string>());
    if (j.is_number_integer()) {
        const long long i = j.get<long long>();
        if (i >= 0 && i <= static_cast<int>(LoopType::pingPong)) return static_cast<LoopType>(i);
    }
    return std::nullopt;
}

bool FieldTraits<EaseType>::load(EaseType& out, const Json& j, LoadContext& ctx) {
    if (auto e = easeTypeFromJson(j)) {
        out = *e;
        return true;
    }
    ctx.fail("unknown easing curve " + j.dump() +
             " (linear, spring, punch, or easeIn/easeOut/easeInOut + Quad, Cubic, Quart, Quint, Sine, Expo, Circ, "
             "Bounce, Back, Elastic)");
    return false;
}

bool FieldTraits<LoopType>::load(LoopType& out, const Json& j, LoadContext& ctx) {
    if (auto l = loopTypeFromJson(j)) {
        out = *l;
        return true;
    }
    ctx.fail("unknown loop type " + j.dump() + " (none, loop or pingPong)");
    return false;
}

}  // namespace engine
