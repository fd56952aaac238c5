// platform/anim/AnimatorState.cpp
#include "platform/anim/AnimatorState.h"

#include <algorithm>
#include <cmath>

namespace engine {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// A null controller is replaced by an empty one, so the other methods can dereference controller_
// without checking. values_ runs parallel to parameters(): a condition's parameter index addresses
// both, so their order and size must stay the same.
AnimatorState::AnimatorState(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    if (!controller_) controller_ = std::make_shared<const AnimatorController>();
    values_.reserve(controller_->parameters().size());
    for (const AnimatorController::Parameter& p : controller_->parameters()) {
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    current_ = controller_->defaultState();
}

// --- parameters ------------------------------------------------------------------------------

int AnimatorState::find(std::string_view name, Type type) const {
    // A parameter of another type counts as absent. Nothing is reported here, which lets the const
    // getters use it.
    const int index = controller_->findParameter(name);
    if (index < 0 || controller_->parameters()[static_cast<size_t>(index)].type != type) return -1;
    return index;
}

// Like find, but a failure is recorded through miss. The second search, by name alone, tells a
// missing parameter from one of the wrong type.
int AnimatorState::lookup(std::string_view name, Type type) {
    const int index = find(name, type);
    if (index >= 0) return index;
    const int other = controller_->findParameter(name);
    const std::string wanted(AnimatorController::typeName(type));
    if (other < 0) {
        miss("no " + wanted + " parameter \"" + std::string(name) + "\"");
    } else {
        const std::string actual(AnimatorController::typeName(controller_->parameters()[static_cast<size_t>(other)].type));
        miss("parameter \"" + std::string(name) + "\" is a " + actual + ", not a " + wanted);
    }
    return -1;
}

// Each distinct message is stored and reported once, so a caller that sets a misspelt parameter
// every frame does not flood the handler.
void AnimatorState::miss(std::string message) {
    if (std::find(misses_.begin(), misses_.end(), message) != misses_.end()) return;
    misses_.push_back(message);
    if (missHandler_) missHandler_(misses_.back());
}

bool AnimatorState::setFloat(std::string_view name, float value) {
    const int i = lookup(name, Type::Float);
    if (i < 0) return false;
    values_[static_cast<size_t>(i)].f = value;
    return true;
}

bool AnimatorState::setInt(std::string_view name, int value) {
    const int i = lookup(name, Type::Int);
    if (i < 0) return false;
    values_[static_cast<size_t>(i)].i = value;
    return true;
}

bool AnimatorState::setBool(std::string_view name, bool value) {
    const int i = lookup(name, Type::Bool);
    if (i < 0) return false;
    values_[static_cast<size_t>(i)].b = value;
    return true;
}

// The trigger stays set across updates until a transition with a trigger condition on it is taken,
// or resetTrigger clears it.
bool AnimatorState::setTrigger(std::string_view name) {
    const int i = lookup(name, Type::Trigger);
    if (i < 0) return false;
    values_[static_cast<size_t>(i)].b = true;
    return true;
}

bool AnimatorState::resetTrigger(std::string_view name) {
    const int i = lookup(name, Type::Trigger);
    if (i < 0) return false;
    values_[static_cast<size_t>(i)].b = false;
    return true;
}

std::optional<float> AnimatorState::getFloat(std::string_view name) const {
    const int i = find(name, Type::Float);
    if (i < 0) return std::nullopt;
    return values_[static_cast<size_t>(i)].f;
}

std::optional<int> AnimatorState::getInt(std::string_view name) const {
    const int i = find(name, Type::Int);
    if (i < 0) return std::nullopt;
    return values_[static_cast<size_t>(i)].i;
}

std::optional<bool> AnimatorState::getBool(std::string_view name) const {
    int i = find(name, Type::Bool);
    // A pending trigger can be read like a bool, although setBool refuses triggers.
    if (i < 0) i = find(name, Type::Trigger);
    if (i < 0) return std::nullopt;
    return values_[static_cast<size_t>(i)].b;
}

// --- states and time -------------------------------------------------------------------------

void AnimatorState::enter(int state) {
    current_ = state;
    normalizedTime_ = 0.0;
}

// Jumps at once, without testing conditions or clearing triggers. Playing the state that is
// already current restarts it.
bool AnimatorState::play(std::string_view stateName) {
    const int state = controller_->findState(stateName);
    if (state < 0) {
        miss("no state \"" + std::string(stateName) + "\"");
        return false;
    }
    enter(state);
    return true;
}

void AnimatorState::setNormalizedTime(double time) {
    // NaN fails the first comparison and infinity the second, so both become 0, as do negative
    // times. Values above 1 are kept: 2.25 means a quarter into the third play.
    normalizedTime_ = (time > 0.0 && std::isfinite(time)) ? time : 0.0;
}

const std::string& AnimatorState::currentStateName() const {
    // Static, because the method returns a reference that must outlive the call. It is what a
    // controller without states yields.
    static const std::string none;
    const auto& states = controller_->states();
    return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[static_cast<size_t>(current_)].name : none;
}

bool AnimatorState::conditionsHold(const AnimatorController::Transition& t) const {
    // Compares the unwrapped time, so an exit time once reached stays reached. With exitTime 0.75
    // and a looping state at 1.25, this passes although the clip itself is back at 0.25.
    if (t.exitTime && normalizedTime_ < *t.exitTime) return false;
    for (const AnimatorController::Condition& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        // Greater and Less serve both number types, so the parameter's type decides which value
        // and threshold are compared.
        const bool isInt = controller_->parameters()[static_cast<size_t>(c.parameter)].type == Type::Int;
        bool holds = false;
        switch (c.mode) {
            case Mode::Greater: holds = isInt ? v.i > c.intThreshold : v.f > c.floatThreshold; break;
            case Mode::Less: holds = isInt ? v.i < c.intThreshold : v.f < c.floatThreshold; break;
            case Mode::Equals: holds = v.i == c.intThreshold; break;
            case Mode::NotEquals: holds = v.i != c.intThreshold; break;
            case Mode::True: holds = v.b; break;
            case Mode::False: holds = !v.b; break;
            case Mode::Trigger: holds = v.b; break;
        }
        if (!holds) return false;
    }
    return true;
}

void AnimatorState::update(float dt) {
    const auto& states = controller_->states();
    if (states.empty()) return;
    const AnimatorController::State& state = states[static_cast<size_t>(current_)];
    // Time counts in plays, not seconds: dt 0.5 at speed 2 in a state of length 4 adds 0.25. A
    // zero, negative or non-finite dt adds nothing, but transitions are still tested below.
    // Advancing first lets an exit time reached in this step take effect now.
    if (dt > 0.0f && std::isfinite(dt)) normalizedTime_ += static_cast<double>(dt) * state.speed / state.length;

    const AnimatorController::Transition* chosen = nullptr;
    // The first pass tries the any-state transitions, the second those of the current state.
    // Within a pass the first match in list order wins, so the order in the data is the priority.
    // At most one transition is taken per update.
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        for (const AnimatorController::Transition& t : controller_->transitions()) {
            const bool fromHere = pass == 0 ? t.from == AnimatorController::kAnyState : t.from == current_;
            if (!fromHere) continue;
            // Without this, an any-state transition whose bool condition stays true would restart
            // its target on every update. The second pass has no such check, so a state's own
            // transition to itself does restart it.
            if (pass == 0 && t.to == current_ && !t.canTransitionToSelf) continue;
            if (conditionsHold(t)) {
                chosen = &t;
                break;
            }
        }
    }
    if (!chosen) return;
    // Triggers are consumed only by the transition taken. Those tested by rejected transitions
    // stay pending for later updates.
    for (const AnimatorController::Condition& c : chosen->conditions) {
        if (c.mode == Mode::Trigger) values_[static_cast<size_t>(c.parameter)].b = false;
    }
    enter(chosen->to);
}

// --- pose ------------------------------------------------------------------------------------

float AnimatorState::clipTime() const {
    const auto& state = controller_->states()[static_cast<size_t>(current_)];
    // A state that does not loop holds the end of its clip: 1.7 gives 1. The looping case below
    // keeps the fraction, so 2.25 gives 0.25 and exactly 1 gives 0.
    if (!state.loop) return static_cast<float>(std::min(normalizedTime_, 1.0));
    return static_cast<float>(normalizedTime_ - std::floor(normalizedTime_));
}

std::optional<float> AnimatorState::sample(std::string_view channel) const {
    if (controller_->states().empty()) return std::nullopt;
    const int clip = controller_->states()[static_cast<size_t>(current_)].clip;
    if (clip < 0) return std::nullopt;
    return controller_->clips()[static_cast<size_t>(clip)].sample(channel, clipTime());
}

// Samples every channel of the current state's clip, in the clip's channel order. The result is
// empty when there are no states or the state names no clip.
std::vector<AnimatorState::PoseValue> AnimatorState::pose() const {
    std::vector<PoseValue> out;
    if (controller_->states().empty()) return out;
    const int clip = controller_->states()[static_cast<size_t>(current_)].clip;
    if (clip < 0) return out;
    const PoseClip& poseClip = controller_->clips()[static_cast<size_t>(clip)];
    // Taken once, so all channels are sampled at the same moment.
    const float t = clipTime();
    out.reserve(poseClip.channels().size());
    for (size_t i = 0; i < poseClip.channels().size(); ++i) {
        out.push_back({poseClip.channels()[i].name, poseClip.sample(static_cast<int>(i), t)});
    }
    return out;
}

}  // namespace engine
