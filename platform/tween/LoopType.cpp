// platform/tween/LoopType.cpp
#include "platform/tween/LoopType.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::optional<LoopType> parseLoopType(std::string_view name) {
    // Compares against loopTypeName, so each spelling is written down once; a value missing from
    // this list cannot be parsed.
    for (LoopType type : {LoopType::none, LoopType::loop, LoopType::pingPong}) {
        const std::string_view known = loopTypeName(type);
        // The four-iterator form of std::equal also compares lengths, so "loo" does not match
        // "loop".
        const bool same = std::equal(name.begin(), name.end(), known.begin(), known.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
        if (same) return type;
    }
    return std::nullopt;
}

std::string_view loopTypeName(LoopType type) {
    switch (type) {
        case LoopType::none: return "none";
        case LoopType::loop: return "loop";
        case LoopType::pingPong: return "pingPong";
    }
    // Reached only by a value outside the enumerators.
    return "none";
}

}  // namespace engine
