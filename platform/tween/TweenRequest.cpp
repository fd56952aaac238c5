/*
 * Turns a list of key/value arguments into a checked TweenRequest, or refuses the whole list with
 * a reason. parse walks the entries once and writes each value straight into the request, so later
 * entries override earlier ones axis by axis. The first unusable entry ends the walk, even if a
 * later one repeats its key correctly. Defaults come from the struct's own initialisers.
 */
#include "platform/tween/TweenRequest.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Infinite and NaN doubles are refused, and out is written only on success.
bool number(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool vector3(const Json& j, std::array<std::optional<float>, 3>& out) {
    if (!j.is_array() || j.size() != 3) return false;
    // Collected in v first, so a bad third component leaves no half-written axes.
    float v[3];
    for (size_t i = 0; i < 3; ++i)
        if (!number(j[i], v[i])) return false;
    for (size_t i = 0; i < 3; ++i) out[i] = v[i];
    return true;
}

}  // namespace

const char* tweenKindName(TweenKind kind) {
    switch (kind) {
        case TweenKind::MoveTo: return "moveTo";
        case TweenKind::MoveFrom: return "moveFrom";
        case TweenKind::RotateTo: return "rotateTo";
        case TweenKind::ScaleTo: return "scaleTo";
        case TweenKind::SliderTo: return "sliderTo";
    }
    return "tween";
}

std::optional<TweenRequest> TweenRequest::parse(TweenKind kind, const TweenArgs& args, std::string& error) {
    const char* whole = kind == TweenKind::RotateTo  ? "rotation"
                        : kind == TweenKind::ScaleTo ? "scale"
                                                     : "position";
    const std::vector<const char*> common = {"x", "y", "z", "time", "speed", "delay", "easeType", "loopType", "isLocal"};

    TweenRequest r;
    r.kind = kind;
    // Keys are read in the order given; a repeated key takes its last value.
    for (const auto& [key, value] : args.entries()) {
        auto bad = [&, &key = key, &value = value](const std::string& wanted) {
            error = "argument \"" + key + "\" must be " + wanted + ", not " + value.dump();
            return std::nullopt;
        };
        if (key.empty()) {
            error = std::string("an argument has no name") +
                    (kind == TweenKind::RotateTo ? " (the rotation is named x, y, z or rotation)" : "");
            return std::nullopt;
        }
        if (sameKey(key, whole)) {
            // Only rotations and scales accept a bare number; for a move it falls through to
            // vector3, which refuses it.
            if (kind != TweenKind::MoveTo && kind != TweenKind::MoveFrom) {
                float f = 0.0f;
                if (number(value, f)) {
                    if (kind == TweenKind::RotateTo) {
                        // Only y is set, so x and z keep what earlier entries gave them, or stay
                        // unset.
                        r.axes[1] = f;  // a bare angle turns the heading
                    } else {
                        r.axes = {f, f, f};
                    }
                    continue;
                }
            }
            if (!vector3(value, r.axes))
                return bad(kind == TweenKind::MoveTo || kind == TweenKind::MoveFrom ? "[x, y, z]" : "[x, y, z] or a number");
        } else if (sameKey(key, "x") || sameKey(key, "y") || sameKey(key, "z")) {
            float f = 0.0f;
            if (!number(value, f)) return bad("a number");
            // The index is the lowered letter's distance from 'x', so "Z" gives 2. After position
            // [0, 2, 0], an x of 5 makes the target [5, 2, 0].
            r.axes[static_cast<size_t>(std::tolower(static_cast<unsigned char>(key[0])) - 'x')] = f;
        } else if (sameKey(key, "time")) {
            if (!number(value, r.time)) return bad("a number of seconds");
        } else if (sameKey(key, "speed")) {
            if (!number(value, r.speed)) return bad("a number");
        } else if (sameKey(key, "delay")) {
            if (!number(value, r.delay)) return bad("a number of seconds");
        } else if (sameKey(key, "easeType")) {
            auto e = easeTypeFromJson(value);
            if (!e) return bad("an easing curve (linear, spring, punch, easeInQuad ... easeInOutElastic)");
            r.ease = *e;
        } else if (sameKey(key, "loopType")) {
            auto l = loopTypeFromJson(value);
            if (!l) return bad("none, loop or pingPong");
            r.loop = *l;
        } else if (sameKey(key, "isLocal")) {
            // Besides real booleans only the integers 0 and 1 are accepted; 2 or 1.0 is refused.
            if (value.is_boolean()) {
                r.isLocal = value.get<bool>();
            } else if (value.is_number_integer() && (value.get<long long>() == 0 || value.get<long long>() == 1)) {
                r.isLocal = value.get<long long>() == 1;
            } else {
                return bad("true or false");
            }
        } else {
            // The message lists the keys that would have worked, so the names in common must match
            // the branches above.
            std::string known = whole;
            for (const char* k : common) known += std::string(", ") + k;
            error = "unknown argument \"" + key + "\" (" + tweenKindName(kind) + " takes " + known + ")";
            return std::nullopt;
        }
    }
    // A time or curve alone is not enough. An axis set to 0 does count, since the test is for
    // presence, not value.
    if (!r.axes[0] && !r.axes[1] && !r.axes[2]) {
        error = std::string("nothing to ") + (kind == TweenKind::MoveFrom ? "come from" : "go to") + ": give \"" + whole +
                "\" or x, y, z";
        return std::nullopt;
    }
    // Negative times are clamped, not refused. A negative speed can stay, as capture uses speed
    // only when it is above 0.
    if (r.time < 0.0f) r.time = 0.0f;
    if (r.delay < 0.0f) r.delay = 0.0f;
    return r;
}

}  // namespace engine
