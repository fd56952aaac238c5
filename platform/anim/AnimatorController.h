// platform/anim/AnimatorController.h — an animation state machine described in scene data.
//
// The controller is parsed once and shared read-only by every figure that uses it; the running
// instance (current state, time, parameter values) is AnimatorState.
//
// JSON form (every key is checked; an unknown key is an error, so typos do not pass silently):
//
//   {
//     "parameters": [ {"name": "CarStatus", "type": "float", "default": 0},
//                     {"name": "DriveCar",  "type": "bool"},
//                     {"name": "Gear",      "type": "int", "default": 1},
//                     {"name": "Idle",      "type": "trigger"} ],
//     "states": [ {"name": "Idle", "length": 2.0, "loop": true, "speed": 1.0, "clip": "idle"},
//                 {"name": "Drive Car", "length": 1.5} ],
//     "defaultState": "Idle",
//     "transitions": [
//       {"from": "Idle", "to": "Drive Car",
//        "conditions": [ {"parameter": "DriveCar", "mode": "true"},
//                        {"parameter": "CarStatus", "mode": "greater", "value": 0.5} ]},
//       {"from": "Drive Car", "to": "Idle", "exitTime": 1.0},
//       {"from": "any state", "to": "Idle", "conditions": [ {"parameter": "Idle"} ]} ],
//     "clips": { "idle": { "spine.x": [[0, 0], [0.5, 3], [1, 0]] } }
//   }
//
// - Parameter types: float, int, bool, trigger. Defaults are 0 / false.
// - A state: "length" is its clip's length in seconds (> 0), "loop" (default false), "speed"
//   (default 1, >= 0) multiplies how fast it plays, "clip" names its pose clip (optional).
// - "defaultState" is where the machine starts; without it, the first state.
// - Condition modes: float greater/less; int equals/notEquals/greater/less; bool true/false;
//   trigger (the mode may be left out for a trigger). "value" is the threshold.
// - "exitTime" is a normalized time of the source state: the transition waits until the state
//   has played that far (1 = one whole play). Once reached it stays reached, also in later
//   plays of a looping state.
// - "from": "any state" transitions are tried before those of the current state. They do not
//   restart the state they lead to while it is current, unless "canTransitionToSelf": true.
// - A transition needs at least one condition or an exit time (else it would fire every frame).
// Names in enumerations ("float", "greater", "any state") are matched without regard to case;
// parameter, state and clip names exactly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/anim/PoseClip.h"

namespace engine {

class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    enum class ConditionMode { Greater, Less, Equals, NotEquals, True, False, Trigger };

    static constexpr int kAnyState = -1;

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;  // bool parameters and triggers
    };
    struct State {
        std::string name;
        float length = 1.0f;  // seconds for one play at speed 1
        bool loop = false;
        float speed = 1.0f;
        int clip = -1;  // index into clips(), -1 = no pose
    };
    struct Condition {
        int parameter = 0;  // index into parameters()
        ConditionMode mode = ConditionMode::True;
        float floatThreshold = 0.0f;
        int intThreshold = 0;
    };
    struct Transition {
        int from = kAnyState;  // state index or kAnyState
        int to = 0;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;
        bool canTransitionToSelf = false;
    };

    // nullopt with `error` naming the place at fault, e.g.
    //   states[1] "Drive Car": "length" must be a number greater than 0
    static std::optional<AnimatorController> fromJson(const nlohmann::json& data, std::string& error);
    // The same from JSON text (a syntax error is reported with its position).
    static std::optional<AnimatorController> fromJsonText(std::string_view text, std::string& error);

    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    const std::vector<PoseClip>& clips() const { return clips_; }
    int defaultState() const { return defaultState_; }

    // Indices, or -1 when absent.
    int findParameter(std::string_view name) const;
    int findState(std::string_view name) const;
    int findClip(std::string_view name) const;

    static std::string_view typeName(ParameterType type);

private:
    class Parser;

    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<PoseClip> clips_;
    int defaultState_ = 0;
};

}  // namespace engine
