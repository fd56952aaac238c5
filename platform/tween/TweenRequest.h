// platform/tween/TweenRequest.h — a tween's arguments, read and checked.
//
// What each kind takes (keys in any case):
//   moveTo, moveFrom  "position" [x, y, z]  or any of "x", "y", "z" (the other axes stay)
//   rotateTo          "rotation" [x, y, z] Euler degrees, or a number = the yaw (about y);
//                     or any of "x", "y", "z" in degrees (the other angles stay)
//   scaleTo           "scale" [x, y, z] or a number (all three); or any of "x", "y", "z"
// and all of them "time" (seconds, default 1), "speed" (units, degrees or scale units per
// second), "delay" (seconds, default 0), "easeType" (default linear), "loopType" (none, loop,
// pingPong; default none), "isLocal" (default false: world space; a scale is always the
// object's own).
// Time and speed: a speed above 0 decides the duration (the distance or angle to cover over the
// speed, measured when the tween starts moving); a speed of 0 or none leaves it to "time".
// An argument without a name, a key the kind does not take, a value of the wrong kind or a
// tween with nothing to go to is refused with a reason.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/tween/EaseType.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenArgs.h"

namespace engine {

enum class TweenKind { MoveTo, MoveFrom, RotateTo, ScaleTo, SliderTo };

struct TweenRequest {
    TweenKind kind = TweenKind::MoveTo;
    // The target (the starting point for moveFrom) per axis; an unset axis keeps its value.
    // A slider tween uses axes[0] as its end value.
    std::array<std::optional<float>, 3> axes;
    float time = 1.0f;
    float speed = 0.0f;
    float delay = 0.0f;
    EaseType ease = EaseType::linear;
    LoopType loop = LoopType::none;
    bool isLocal = false;
    bool snapping = false;  // slider tweens: whole numbers only

    static constexpr float kDefaultTime = 1.0f;

    static std::optional<TweenRequest> parse(TweenKind kind, const TweenArgs& args, std::string& error);
    friend bool operator==(const TweenRequest&, const TweenRequest&) = default;
};

const char* tweenKindName(TweenKind kind);

}  // namespace engine
