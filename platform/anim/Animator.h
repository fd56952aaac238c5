// platform/anim/Animator.h — a figure's (or a door's) animation state machine in the scene.
//
// The controller comes from scene data (inline, or a file in content/animators/, see
// AnimatorControllerAsset.h). The animator advances with game time once per frame, after the
// updates, while it is enabled and its object shown: a disabled animator holds its state and
// time, and a time scale of 0 freezes it. A state entered during a frame's updates advances in
// that frame's pass already, so normalized time read in an update is the game time since the
// state was entered (or restarted) over its clip length.
// Everything acts on layer 0, the only layer:
//   setFloat/setInteger/setBool/setTrigger/resetTrigger   parameters by name
//   play(state)           switches to the state now, at normalized time 0
//   normalizedTime        0 at the start of the current state, 1 after one complete play, and
//                         growing past 1 (a held or looping clip does not wrap it)
//   restartState()        normalized time back to 0 ("restart the state")
// A parameter or state the controller lacks is a designer slip, not a crash: the call does
// nothing and the log says so once.
// advance(dt) lets a package that drives the figure itself (the walking character) step it
// between frames; pose() is what the figure renderer draws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorControllerAsset.h"
#include "platform/anim/AnimatorState.h"
#include "platform/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    AnimatorControllerAsset controller() const { return controller_; }
    // Starts over in the controller's default state with default parameters.
    void setController(AnimatorControllerAsset controller);

    void setFloat(const std::string& name, float value);
    void setInteger(const std::string& name, int value);
    void setBool(const std::string& name, bool value);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    // nullopt when there is no such parameter of that type (getBool also reads a trigger).
    std::optional<float> getFloat(std::string_view name) const;
    std::optional<int> getInteger(std::string_view name) const;
    std::optional<bool> getBool(std::string_view name) const;

    void play(std::string state);
    std::string currentState() const;
    bool isInState(std::string_view state) const { return state_ && state_->currentStateName() == state; }

    float normalizedTime() const;
    void setNormalizedTime(float time);
    void restartState() { setNormalizedTime(0.0f); }

    // Steps the machine by dt seconds (the frame pass calls it with the game frame time).
    void advance(float dt);

    // The current state's pose: joint angles and offsets by channel name.
    std::vector<AnimatorState::PoseValue> pose() const;
    std::optional<float> sample(std::string_view channel) const;
    // nullptr until a controller is set.
    const AnimatorState* state() const { return state_.get(); }

    void awake() override;

private:
    bool ready(const std::string& what) const;

    AnimatorControllerAsset controller_;
    std::unique_ptr<AnimatorState> state_;
};
REFLECT(Animator, PROPERTY(controller, controller, setController), PROPERTY(currentState, currentState, play),
        PROPERTY(normalizedTime, normalizedTime, setNormalizedTime), OPERATION(setFloat), OPERATION(setInteger),
        OPERATION(setBool), OPERATION(setTrigger), OPERATION(resetTrigger), OPERATION(play),
        OPERATION(restartState))

}  // namespace engine
