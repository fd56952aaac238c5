// platform/render/Color.h — a linear RGBA colour, components 0..1 (emissive colours may exceed 1).
//
// Scene form: [r, g, b] or [r, g, b, a] numbers, or a text "#RRGGBB" / "#RRGGBBAA".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Reflect.h"

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color grey(float v, float alpha = 1.0f) { return {v, v, v, alpha}; }

    // "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
    static std::optional<Color> fromHex(std::string_view text);

    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

template <>
struct FieldTraits<Color> {
    static constexpr const char* typeName = "colour";
    static bool load(Color& out, const Json& j, LoadContext& ctx);
    // [r, g, b, a]: reads back through `set` unchanged.
    static std::string print(const Color& v);
};

}  // namespace engine
