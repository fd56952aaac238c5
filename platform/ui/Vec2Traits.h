// platform/ui/Vec2Traits.h — two-number values in scene data: [x, y] (anchors, sizes, offsets).
#pragma once

#include <cmath>

#include <glm/vec2.hpp>

#include "platform/core/Reflect.h"

namespace engine {

template <>
struct FieldTraits<glm::vec2> {
    static constexpr const char* typeName = "vector2";
    // `out` is written only after both numbers pass, so a failed load leaves its earlier value in
    // place and reports through ctx.
    static bool load(glm::vec2& out, const Json& j, LoadContext& ctx) {
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            const glm::vec2 v{j[0].get<float>(), j[1].get<float>()};
            // Tested after the narrowing to float, because a number that fits a double, such as
            // 1e300, can turn infinite as a float.
            if (std::isfinite(v.x) && std::isfinite(v.y)) {
                out = v;
                return true;
            }
        }
        ctx.fail("expected [x, y]");
        return false;
    }
    static std::string print(const glm::vec2& v) {
        std::string s = "[";
        s += formatFloat(v.x) + ", " + formatFloat(v.y) + "]";
        return s;
    }
};

}  // namespace engine
