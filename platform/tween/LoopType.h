// platform/tween/LoopType.h — what a tween does when it reaches its end.
//
// none: stops at the end and is finished. loop: jumps back to the start and plays again.
// pingPong: plays backwards to the start, then forwards again, for ever. The backward leg
// retraces the same curve, so an easeIn curve eases in at the end of the way back too.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class LoopType { none, loop, pingPong };

// "none", "loop", "pingPong", matched without regard to case; anything else is nullopt.
std::optional<LoopType> parseLoopType(std::string_view name);
std::string_view loopTypeName(LoopType type);

}  // namespace engine
