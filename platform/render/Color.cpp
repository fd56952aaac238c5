/*
 * Converts colours between scene JSON and plain values. `load` passes text to `fromHex` and checks
 * number arrays itself; both collect the channels in a local array first, so a rejected input
 * leaves the target colour untouched, with the reason reported through the load context. `print`
 * writes the array form.
 */
#include "platform/render/Color.h"

#include <cmath>

namespace engine {
namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::fromHex(std::string_view text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    // `i` walks the digit pairs after '#', `c` the channels. The length test above guarantees that
    // `text[i + 1]` exists and `c` stays below 4. "#FF8000" gives 1, 0.502 and 0, and alpha keeps
    // its default of 1.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

bool FieldTraits<Color>::load(Color& out, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        if (auto c = Color::fromHex(j.get<std::string>())) {
            out = *c;
            return true;
        }
        ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + j.get<std::string>() + "\"");
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                ctx.fail("colour components must be numbers");
                return false;
            }
            v[i] = j[i].get<float>();
            // NaN would pass a plain `< 0` test, hence the finiteness check. Red, green and blue
            // have no upper limit; alpha is capped after the loop.
            if (!std::isfinite(v[i]) || v[i] < 0.0f) {
                ctx.fail("colour components must be 0 or more");
                return false;
            }
        }
        if (v[3] > 1.0f) {
            ctx.fail("colour alpha must be 0..1");
            return false;
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    ctx.fail("expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
    return false;
}

std::string FieldTraits<Color>::print(const Color& v) {
    std::string s = "[";
    s += formatFloat(v.r) + ", " + formatFloat(v.g) + ", " + formatFloat(v.b) + ", " + formatFloat(v.a) + "]";
    return s;
}

}  // namespace engine
