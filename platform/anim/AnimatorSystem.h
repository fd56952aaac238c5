// platform/anim/AnimatorSystem.h — steps every animator of one world once per frame.
//
// Made on first use for a World (an animator waking) and hooked into the frame after the
// updates; the hook owns the system, so it goes away with its World. Each frame, every
// animator that is enabled and on a shown object advances by the frame's game time.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class World;
class Animator;

class AnimatorSystem {
public:
    explicit AnimatorSystem(World& world) : world_(world) {}

    static AnimatorSystem& of(World& world);

    void add(Animator& animator);
    void frame();
    // Animators still alive (enabled or not).
    size_t count() const;

private:
    World& world_;
    std::vector<std::weak_ptr<Animator>> animators_;
};

}  // namespace engine
