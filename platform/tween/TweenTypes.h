// platform/tween/TweenTypes.h — the tween facility's scene types.
#pragma once

namespace engine {

// Registers Tweener.
void registerTweenTypes();

}  // namespace engine
