// platform/anim/AnimatorState.h — one figure's running animator: where it is in its controller.
//
// Normalized time is the progress of the current state: 0 when the state starts, 1 after one
// complete play of its clip, and it keeps growing after that instead of wrapping (2.5 = two and
// a half plays of a looping clip; a clip that does not loop holds its last pose past 1).
// update(dt) first advances that time by dt × speed / length, then tries the transitions once:
// "any state" ones first, then the current state's, each in the order the controller lists
// them; the first whose conditions all hold and whose exit time is reached switches state
// (normalized time back to 0) and uses up the triggers its conditions tested. At most one
// transition per update. A trigger stays set until a transition uses it or it is reset.
//
// dt is game time: the owner passes 0 (or skips update) while the game is paused or the animator
// is disabled. Names the controller does not have (parameters, states) never throw: the call
// returns false, the miss is remembered, and the miss handler hears of each one once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace engine {

class AnimatorState {
public:
    struct PoseValue {
        std::string_view channel;  // lives as long as the controller
        float value = 0.0f;
    };

    // Starts in the controller's default state with every parameter at its default.
    explicit AnimatorState(std::shared_ptr<const AnimatorController> controller);

    // False (and a miss) when there is no parameter of that name and type.
    bool setFloat(std::string_view name, float value);
    bool setInt(std::string_view name, int value);
    bool setBool(std::string_view name, bool value);
    bool setTrigger(std::string_view name);
    bool resetTrigger(std::string_view name);

    // nullopt when there is no parameter of that name and type. getBool also reads a trigger
    // (true while it is set and not yet used).
    std::optional<float> getFloat(std::string_view name) const;
    std::optional<int> getInt(std::string_view name) const;
    std::optional<bool> getBool(std::string_view name) const;

    // Switches to the state now, at normalized time 0 (also when it is already current).
    // False (and a miss) when there is no such state; the current state then carries on.
    bool play(std::string_view stateName);

    double normalizedTime() const { return normalizedTime_; }
    // setNormalizedTime(0) restarts the current state. Negative or NaN values are taken as 0.
    void setNormalizedTime(double time);
    const std::string& currentStateName() const;
    int currentState() const { return current_; }

    void update(float dt);

    // The current state's pose clip at its normalized time (wrapped for a looping state, held
    // at 1 for one that does not loop). nullopt / empty when the state has no clip or the clip
    // no such channel.
    std::optional<float> sample(std::string_view channel) const;
    std::vector<PoseValue> pose() const;

    // Every distinct miss so far, as a sentence ("no bool parameter \"FireIdle\""), in order.
    const std::vector<std::string>& misses() const { return misses_; }
    // Called with each distinct miss the first time it happens (the owner logs it).
    void setMissHandler(std::function<void(const std::string&)> handler) { missHandler_ = std::move(handler); }

    const AnimatorController& controller() const { return *controller_; }

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;  // one per controller parameter
    int current_ = 0;
    double normalizedTime_ = 0.0;
    std::vector<std::string> misses_;
    std::function<void(const std::string&)> missHandler_;

    // Index of the parameter if it exists with this type; otherwise records a miss and -1.
    int lookup(std::string_view name, AnimatorController::ParameterType type);
    int find(std::string_view name, AnimatorController::ParameterType type) const;
    void miss(std::string message);
    bool conditionsHold(const AnimatorController::Transition& t) const;
    float clipTime() const;
    void enter(int state);
};

}  // namespace engine
