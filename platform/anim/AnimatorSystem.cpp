/*
 * Holds one animator stepper for each World and drives it from a frame hook. AnimatorSystem::of
 * finds or builds the system, add puts an animator on its list, and frame walks that list to
 * advance the active ones. Both the list and the registry hold weak pointers, so neither keeps its
 * entries alive; leftovers are dropped as they are noticed.
 */
#include "platform/anim/AnimatorSystem.h"

#include <algorithm>
#include <unordered_map>

#include "platform/anim/Animator.h"
#include "platform/core/World.h"

namespace engine {
namespace {

std::unordered_map<const World*, std::weak_ptr<AnimatorSystem>>& registry() {
    static std::unordered_map<const World*, std::weak_ptr<AnimatorSystem>> r;
    return r;
}

}  // namespace

AnimatorSystem& AnimatorSystem::of(World& world) {
    auto& r = registry();
    if (auto it = r.find(&world); it != r.end())
        if (auto existing = it->second.lock()) return *existing;
    // A World made at the address of a gone one finds an expired entry, so it gets a new system.
    std::erase_if(r, [](const auto& entry) { return entry.second.expired(); });
    auto system = std::make_shared<AnimatorSystem>(world);
    r[&world] = system;
    world.addFrameHook(FramePhase::AfterUpdate, [system] { system->frame(); });
    return *system;
}

void AnimatorSystem::add(Animator& animator) {
    animators_.push_back(std::static_pointer_cast<Animator>(animator.shared_from_this()));
}

void AnimatorSystem::frame() {
    const float dt = world_.clock().delta;
    bool dead = false;
    // By index: nothing an animator does reaches back here, but stay safe if it ever does.
    for (size_t i = 0; i < animators_.size(); ++i) {
        // The lock keeps the animator alive through advance, even if its last other owner lets go
        // meanwhile.
        std::shared_ptr<Animator> a = animators_[i].lock();
        if (!a || a->isDestroyed()) {
            dead = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->advance(dt);
    }
    if (dead)
        std::erase_if(animators_, [](const std::weak_ptr<Animator>& w) {
            auto a = w.lock();
            return !a || a->isDestroyed();
        });
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const std::weak_ptr<Animator>& w) {
        auto a = w.lock();
        return a && !a->isDestroyed();
    }));
}

}  // namespace engine
