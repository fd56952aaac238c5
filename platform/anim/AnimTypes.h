// platform/anim/AnimTypes.h — the animation facility's scene types.
#pragma once

namespace engine {

// Registers Animator.
void registerAnimTypes();

}  // namespace engine
