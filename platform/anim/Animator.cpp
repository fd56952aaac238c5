/*
 * Puts an AnimatorState behind a scene component: calls by name are passed on to state_, which
 * exists only while a controller is set. Without it the parameter setters warn and do nothing,
 * while reads return empty or zero values. awake() hands the component to the world's
 * AnimatorSystem; time moves on through advance().
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

void Animator::setController(AnimatorControllerAsset controller) {
    controller_ = std::move(controller);
    // The old machine goes first, so setting an empty controller leaves the component without one.
    state_.reset();
    if (!controller_.controller) return;
    state_ = std::make_unique<AnimatorState>(controller_.controller);
    // The handler may hold this because the component owns state_. The path is looked up at each
    // miss, so a moved object is reported under its present place.
    state_->setMissHandler([this](const std::string& miss) {
        const std::string where = gameObject().path();
        log::warnOnce("Animator:" + where + ":" + miss, "Animator on " + where + ": " + miss + "; ignored");
    });
}

bool Animator::ready(const std::string& what) const {
    if (state_) return true;
    const std::string where = gameObject().path();
    // The key leaves out the call, so after a first warning for this path, other calls on it stay
    // silent.
    log::warnOnce("Animator.none:" + where, "Animator on " + where + " has no controller: " + what + " ignored");
    return false;
}

void Animator::setFloat(const std::string& name, float value) {
    if (ready("setFloat " + name)) state_->setFloat(name, value);
}

void Animator::setInteger(const std::string& name, int value) {
    if (ready("setInteger " + name)) state_->setInt(name, value);
}

void Animator::setBool(const std::string& name, bool value) {
    if (ready("setBool " + name)) state_->setBool(name, value);
}

void Animator::setTrigger(const std::string& name) {
    if (ready("setTrigger " + name)) state_->setTrigger(name);
}

void Animator::resetTrigger(const std::string& name) {
    if (ready("resetTrigger " + name)) state_->resetTrigger(name);
}

std::optional<float> Animator::getFloat(std::string_view name) const {
    return state_ ? state_->getFloat(name) : std::nullopt;
}

std::optional<int> Animator::getInteger(std::string_view name) const {
    return state_ ? state_->getInt(name) : std::nullopt;
}

std::optional<bool> Animator::getBool(std::string_view name) const {
    return state_ ? state_->getBool(name) : std::nullopt;
}

void Animator::play(std::string state) {
    // currentState() is empty then, and the reflected property writes it back through play().
    if (state.empty() && !state_) return;  // copying an animator without a controller
    if (ready("play " + state)) state_->play(state);
}

std::string Animator::currentState() const { return state_ ? state_->currentStateName() : std::string(); }

float Animator::normalizedTime() const { return state_ ? static_cast<float>(state_->normalizedTime()) : 0.0f; }

void Animator::setNormalizedTime(float time) {
    if (state_) state_->setNormalizedTime(time);
}

void Animator::advance(float dt) {
    // Silent without a controller, as the frame pass calls this again and again.
    if (state_) state_->update(dt);
}

std::vector<AnimatorState::PoseValue> Animator::pose() const {
    return state_ ? state_->pose() : std::vector<AnimatorState::PoseValue>{};
}

std::optional<float> Animator::sample(std::string_view channel) const {
    return state_ ? state_->sample(channel) : std::nullopt;
}

void Animator::awake() { AnimatorSystem::of(world()).add(*this); }

}  // namespace engine
