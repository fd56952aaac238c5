// platform/anim/AnimatorController.cpp — reading and checking a controller from scene data.
#include "platform/anim/AnimatorController.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using json = nlohmann::json;

// Works byte by byte and serves the fixed keywords (types, modes, "any state"); names of states,
// parameters and clips are matched exactly elsewhere. The casts matter because tolower is
// undefined for negative char values.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string inQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out.append(s);
    out += '"';
    return out;
}

// A number that fits a float (so nothing turns into infinity on the way in).
bool isFiniteNumber(const json& v) {
    // is_number() comes first because get<double>() throws on other types. 1e39 is finite as a
    // double but above FLT_MAX, so it is refused.
    return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= FLT_MAX;
}

bool isInteger(const json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // 3.0 passes and 3.5 does not. The bound keeps the cast in toInt() within int; -2147483648
    // falls just outside it.
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 2147483647.0;
}

// Call it only after isInteger() has passed: converting a double outside int's range is undefined.
int toInt(const json& v) { return static_cast<int>(v.get<double>()); }

std::string_view modeName(AnimatorController::ConditionMode mode) {
    using M = AnimatorController::ConditionMode;
    // The same words are matched against "mode" in the data and listed in the error messages.
    switch (mode) {
        case M::Greater: return "greater";
        case M::Less: return "less";
        case M::Equals: return "equals";
        case M::NotEquals: return "notEquals";
        case M::True: return "true";
        case M::False: return "false";
        case M::Trigger: return "trigger";
    }
    return "?";
}

}  // namespace

// Walks the JSON once; the first problem found stops it, with a message naming where it is.
class AnimatorController::Parser {
public:
    // Fills the controller as it goes, so after a failure it is left half built; fromJson() then
    // discards it.
    explicit Parser(AnimatorController& out) : out_(out) {}

    // Later sections store indices into earlier ones, so the order matters: parameters and states
    // must be in place before the transitions that name them. Only "states" is required.
    bool parse(const json& data) {
        if (!data.is_object()) return fail("an animator controller must be a JSON object");
        if (!onlyKeys(data, "controller", {"parameters", "states", "defaultState", "transitions", "clips"})) return false;
        // Clips first: states refer to them by name.
        if (data.contains("clips") && !parseClips(data["clips"])) return false;
        if (data.contains("parameters") && !parseParameters(data["parameters"])) return false;
        if (!data.contains("states")) return fail("controller: \"states\" is missing");
        if (!parseStates(data["states"])) return false;
        if (data.contains("defaultState")) {
            const json& d = data["defaultState"];
            if (!d.is_string()) return fail("controller: \"defaultState\" must be a state name");
            // A -1 from a failed lookup may be stored for a moment, since the controller is thrown
            // away on failure.
            out_.defaultState_ = out_.findState(d.get<std::string>());
            if (out_.defaultState_ < 0) return fail("controller: \"defaultState\" names no state: " + inQuotes(d.get<std::string>()));
        }
        if (data.contains("transitions") && !parseTransitions(data["transitions"])) return false;
        return true;
    }

    const std::string& error() const { return error_; }

private:
    AnimatorController& out_;
    std::string error_;

    // Returns false so that a caller can record the message and leave in one statement. Every
    // caller returns at once, so the first message is the one kept.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // A misspelt key is an error rather than silently ignored: "lenght" in a state stops the
    // parse, and the message lists the accepted keys.
    bool onlyKeys(const json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (std::string_view a : allowed) known = known || key == a;
            if (!known) {
                std::string list;
                for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
                return fail(where + ": unknown key " + inQuotes(key) + " (expected " + list + ")");
            }
        }
        return true;
    }

    // --- parameters ----------------------------------------------------------------------------

    bool parseParameters(const json& list) {
        if (!list.is_array()) return fail("controller: \"parameters\" must be an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& p = list[i];
            std::string where = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object()) return fail(where + ": must be an object with \"name\" and \"type\"");
            // The tests run from left to right: indexing a const json object with a key it lacks
            // is undefined, and get<std::string>() throws on a non-string.
            if (!p.contains("name") || !p["name"].is_string() || p["name"].get<std::string>().empty()) {
                return fail(where + ": \"name\" must be a non-empty string");
            }
            Parameter param;
            param.name = p["name"].get<std::string>();
            where += ' ';
            where += inQuotes(param.name);
            // Checked after the name is read, so the message can show it.
            if (!onlyKeys(p, where, {"name", "type", "default"})) return false;
            // The new parameter is not in the list yet, so a hit is an earlier one. The match is
            // exact: "Speed" and "speed" are two parameters.
            if (out_.findParameter(param.name) >= 0) return fail(where + ": a parameter of that name already exists");
            if (!p.contains("type") || !p["type"].is_string()) {
                return fail(where + ": \"type\" must be one of float, int, bool, trigger");
            }
            const std::string type = p["type"].get<std::string>();
            bool typeKnown = false;
            // Tries each type's own name, so "Float" and "FLOAT" both give Float.
            for (ParameterType t : {ParameterType::Float, ParameterType::Int, ParameterType::Bool, ParameterType::Trigger}) {
                if (equalsIgnoreCase(type, typeName(t))) {
                    param.type = t;
                    typeKnown = true;
                }
            }
            if (!typeKnown) return fail(where + ": unknown type " + inQuotes(type) + " (float, int, bool, trigger)");
            if (p.contains("default")) {
                const json& d = p["default"];
                // Only the field that fits the type is written; the others, and all of them
                // without a "default", keep the values Parameter starts with.
                switch (param.type) {
                    case ParameterType::Float:
                        if (!isFiniteNumber(d)) return fail(where + ": \"default\" must be a number");
                        param.defaultFloat = d.get<float>();
                        break;
                    case ParameterType::Int:
                        if (!isInteger(d)) return fail(where + ": \"default\" must be a whole number");
                        // 2.0 is accepted here and becomes 2.
                        param.defaultInt = toInt(d);
                        break;
                    case ParameterType::Bool:
                    // A trigger shares defaultBool with the bool type.
                    case ParameterType::Trigger:
                        if (!d.is_boolean()) return fail(where + ": \"default\" must be true or false");
                        param.defaultBool = d.get<bool>();
                        break;
                }
            }
            // Appended last, once everything about it has been checked. Its position in the array
            // becomes the index that conditions store.
            out_.parameters_.push_back(std::move(param));
        }
        return true;
    }

    // --- states --------------------------------------------------------------------------------

    bool parseStates(const json& list) {
        // An empty list is refused, so a parsed controller has at least one state.
        if (!list.is_array() || list.empty()) return fail("controller: \"states\" must be a non-empty array");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& s = list[i];
            std::string where = "states[" + std::to_string(i) + "]";
            if (!s.is_object()) return fail(where + ": must be an object with \"name\" and \"length\"");
            if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
                return fail(where + ": \"name\" must be a non-empty string");
            }
            State state;
            state.name = s["name"].get<std::string>();
            where += ' ';
            where += inQuotes(state.name);
            if (!onlyKeys(s, where, {"name", "length", "loop", "speed", "clip"})) return false;
            // Compared without case, as "from" is in parseTransitions(): a state called "Any
            // State" could otherwise not be named as a source.
            if (equalsIgnoreCase(state.name, "any state")) return fail(where + ": \"any state\" is reserved for transitions");
            // findState() returns the first match, so a second state of the same name could not be
            // reached by name.
            if (out_.findState(state.name) >= 0) return fail(where + ": a state of that name already exists");
            if (!s.contains("length") || !isFiniteNumber(s["length"]) || s["length"].get<double>() <= 0.0) {
                return fail(where + ": \"length\" must be a number greater than 0 (seconds)");
            }
            state.length = s["length"].get<float>();
            if (s.contains("loop")) {
                if (!s["loop"].is_boolean()) return fail(where + ": \"loop\" must be true or false");
                state.loop = s["loop"].get<bool>();
            }
            if (s.contains("speed")) {
                if (!isFiniteNumber(s["speed"]) || s["speed"].get<double>() < 0.0) {
                    return fail(where + ": \"speed\" must be a number, 0 or more");
                }
                state.speed = s["speed"].get<float>();
            }
            if (s.contains("clip")) {
                if (!s["clip"].is_string()) return fail(where + ": \"clip\" must be the name of a clip");
                // Stored as an index into clips_, which is complete by now. A state without "clip"
                // keeps the value State starts with.
                state.clip = out_.findClip(s["clip"].get<std::string>());
                if (state.clip < 0) return fail(where + ": \"clip\" names no clip: " + inQuotes(s["clip"].get<std::string>()));
            }
            out_.states_.push_back(std::move(state));
        }
        return true;
    }

    // --- transitions ---------------------------------------------------------------------------

    bool parseTransitions(const json& list) {
        if (!list.is_array()) return fail("controller: \"transitions\" must be an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& t = list[i];
            std::string where = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) return fail(where + ": must be an object with \"from\" and \"to\"");
            // Gives "?" for a missing or non-string name, so the location can be built before the
            // checks: {"to": "Walk"} as the first entry reads "transitions[0] (? -> Walk)".
            const auto name = [&](const char* key) {
                return t.contains(key) && t[key].is_string() ? t[key].get<std::string>() : std::string("?");
            };
            where += " (" + name("from") + " -> " + name("to") + ")";
            if (!onlyKeys(t, where, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"})) return false;

            Transition transition;
            if (!t.contains("from") || !t["from"].is_string()) return fail(where + ": \"from\" must be a state name or \"any state\"");
            const std::string from = t["from"].get<std::string>();
            // Tested before the state lookup, which has no entry for it because parseStates()
            // reserves the name. The below-zero test stays in the other branch, so it is not
            // applied to kAnyState.
            if (equalsIgnoreCase(from, "any state")) {
                transition.from = kAnyState;
            } else {
                transition.from = out_.findState(from);
                if (transition.from < 0) return fail(where + ": \"from\" names no state: " + inQuotes(from));
            }
            if (!t.contains("to") || !t["to"].is_string()) return fail(where + ": \"to\" must be a state name");
            // There is no "any state" as a target: the lookup fails and the message says it names
            // no state.
            transition.to = out_.findState(t["to"].get<std::string>());
            if (transition.to < 0) return fail(where + ": \"to\" names no state: " + inQuotes(t["to"].get<std::string>()));

            if (t.contains("exitTime")) {
                // Values above 1 are valid because normalized time keeps growing: 2.5 means two
                // and a half plays of the state.
                if (!isFiniteNumber(t["exitTime"]) || t["exitTime"].get<double>() < 0.0) {
                    return fail(where + ": \"exitTime\" must be a normalized time, 0 or more");
                }
                transition.exitTime = t["exitTime"].get<float>();
            }
            if (t.contains("canTransitionToSelf")) {
                if (!t["canTransitionToSelf"].is_boolean()) return fail(where + ": \"canTransitionToSelf\" must be true or false");
                transition.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
            }
            if (t.contains("conditions")) {
                const json& conditions = t["conditions"];
                if (!conditions.is_array()) return fail(where + ": \"conditions\" must be an array");
                for (size_t c = 0; c < conditions.size(); ++c) {
                    Condition condition;
                    // The location is passed on, so a message reads like transitions[0] (Idle ->
                    // Walk): conditions[1] on "speed": "value" is missing.
                    if (!parseCondition(conditions[c], where + ": conditions[" + std::to_string(c) + "]", condition)) {
                        return false;
                    }
                    transition.conditions.push_back(condition);
                }
            }
            // With neither of them the transition would have nothing to wait for.
            if (transition.conditions.empty() && !transition.exitTime) {
                return fail(where + ": needs at least one condition or an \"exitTime\"");
            }
            out_.transitions_.push_back(std::move(transition));
        }
        return true;
    }

    // Resolves the parameter first, because its type decides which modes are allowed and whether a
    // value is needed.
    bool parseCondition(const json& c, std::string where, Condition& out) {
        if (!c.is_object()) return fail(where + ": must be an object with \"parameter\" and \"mode\"");
        if (!c.contains("parameter") || !c["parameter"].is_string()) return fail(where + ": \"parameter\" must be a parameter name");
        const std::string name = c["parameter"].get<std::string>();
        where += " on " + inQuotes(name);
        if (!onlyKeys(c, where, {"parameter", "mode", "value"})) return false;
        out.parameter = out_.findParameter(name);
        if (out.parameter < 0) return fail(where + ": no such parameter");
        const ParameterType type = out_.parameters_[static_cast<size_t>(out.parameter)].type;

        std::vector<ConditionMode> allowed;
        switch (type) {
            // A float has no equality modes; after rounding, an exact match is unreliable.
            case ParameterType::Float: allowed = {ConditionMode::Greater, ConditionMode::Less}; break;
            case ParameterType::Int:
                allowed = {ConditionMode::Equals, ConditionMode::NotEquals, ConditionMode::Greater, ConditionMode::Less};
                break;
            case ParameterType::Bool: allowed = {ConditionMode::True, ConditionMode::False}; break;
            case ParameterType::Trigger: allowed = {ConditionMode::Trigger}; break;
        }
        // For a float this gives "greater, less".
        std::string allowedList;
        for (ConditionMode m : allowed) allowedList += (allowedList.empty() ? "" : ", ") + std::string(modeName(m));

        if (!c.contains("mode")) {
            // A trigger has one mode, so it may be left out; the other types have to choose.
            if (type != ParameterType::Trigger) {
                return fail(where + ": \"mode\" is missing (for a " + std::string(typeName(type)) + ": " + allowedList + ")");
            }
            out.mode = ConditionMode::Trigger;
        } else {
            if (!c["mode"].is_string()) return fail(where + ": \"mode\" must be one of " + allowedList);
            const std::string mode = c["mode"].get<std::string>();
            bool found = false;
            // Searching the allowed modes alone treats "equals" on a float just like a misspelt
            // word: both end in the message below.
            for (ConditionMode m : allowed) {
                if (equalsIgnoreCase(mode, modeName(m))) {
                    out.mode = m;
                    found = true;
                }
            }
            if (!found) {
                return fail(where + ": mode " + inQuotes(mode) + " does not apply to a " + std::string(typeName(type)) +
                            " parameter (" + allowedList + ")");
            }
        }

        const bool needsValue = type == ParameterType::Float || type == ParameterType::Int;
        if (!needsValue) {
            // onlyKeys() lets "value" through for every type, so it is refused here: {"parameter":
            // "open", "mode": "true", "value": 1} is an error for a bool.
            if (c.contains("value")) return fail(where + ": a " + std::string(typeName(type)) + " condition takes no \"value\"");
            return true;
        }
        if (!c.contains("value")) return fail(where + ": \"value\" is missing");
        const json& v = c["value"];
        // One threshold is set according to the type; the other keeps its initial value.
        if (type == ParameterType::Float) {
            if (!isFiniteNumber(v)) return fail(where + ": \"value\" must be a number");
            out.floatThreshold = v.get<float>();
        } else {
            if (!isInteger(v)) return fail(where + ": \"value\" must be a whole number");
            out.intThreshold = toInt(v);
        }
        return true;
    }

    // --- pose clips ----------------------------------------------------------------------------

    bool parseClips(const json& clips) {
        if (!clips.is_object()) return fail("controller: \"clips\" must be an object of clip name to channels");
        // A json object iterates in key order, so clips written as Walk, Idle are stored as Idle
        // 0, Walk 1. It cannot hold one key twice, so no duplicate check is needed as it is for
        // states.
        for (const auto& [clipName, channels] : clips.items()) {
            const std::string where = "clips " + inQuotes(clipName);
            if (clipName.empty()) return fail("clips: a clip name must not be empty");
            if (!channels.is_object()) return fail(where + ": must be an object of channel name to keyframes");
            // Collected locally, so a clip is added to the controller with all its channels or not
            // at all. An empty object gives a clip without channels.
            std::vector<PoseClip::Channel> parsed;
            for (const auto& [channelName, keys] : channels.items()) {
                const std::string at = where + " channel " + inQuotes(channelName);
                if (channelName.empty()) return fail(where + ": a channel name must not be empty");
                if (!keys.is_array() || keys.empty()) return fail(at + ": must be a non-empty array of [time, value]");
                PoseClip::Channel channel{channelName, {}};
                for (size_t k = 0; k < keys.size(); ++k) {
                    const json& key = keys[k];
                    const std::string keyAt = at + " keyframe " + std::to_string(k);
                    if (!key.is_array() || key.size() != 2 || !isFiniteNumber(key[0]) || !isFiniteNumber(key[1])) {
                        return fail(keyAt + ": must be [time, value] with two numbers");
                    }
                    const float time = key[0].get<float>();
                    // Keyframe times are fractions of the clip. The first need not be 0, nor the
                    // last 1.
                    if (time < 0.0f || time > 1.0f) return fail(keyAt + ": time must be within 0..1");
                    // Strictly rising: times 0, 0.5, 0.5 fail at keyframe 2. They are compared as
                    // floats, so two numbers that round to the same float count as equal.
                    if (!channel.keys.empty() && time <= channel.keys.back().time) {
                        return fail(keyAt + ": time must come after the previous keyframe's");
                    }
                    channel.keys.push_back({time, key[1].get<float>()});
                }
                parsed.push_back(std::move(channel));
            }
            out_.clips_.emplace_back(clipName, std::move(parsed));
        }
        return true;
    }
};

// Gives a whole controller or nothing. The parser works on a local one, so a half-read controller
// does not reach the caller.
std::optional<AnimatorController> AnimatorController::fromJson(const nlohmann::json& data, std::string& error) {
    AnimatorController controller;
    Parser parser(controller);
    if (!parser.parse(data)) {
        error = parser.error();
        return std::nullopt;
    }
    // Removes a message left from an earlier call that used the same string.
    error.clear();
    return controller;
}

std::optional<AnimatorController> AnimatorController::fromJsonText(std::string_view text, std::string& error) {
    try {
        // parse() throws on malformed text. The handler's type is the base of the library's
        // exceptions, so one thrown inside fromJson() would be caught as well.
        return fromJson(json::parse(text), error);
    } catch (const json::exception& e) {
        error = std::string("controller JSON does not parse: ") + e.what();
        return std::nullopt;
    }
}

// A linear search for the exact name. -1 means none, which the parser uses both to spot unknown
// names and to find duplicates.
int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::findClip(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name() == name) return static_cast<int>(i);
    }
    return -1;
}

// These words serve both for matching "type" and for the messages, so changing one changes the
// accepted data.
std::string_view AnimatorController::typeName(ParameterType type) {
    switch (type) {
        case ParameterType::Float: return "float";
        case ParameterType::Int: return "int";
        case ParameterType::Bool: return "bool";
        case ParameterType::Trigger: return "trigger";
    }
    return "?";
}

}  // namespace engine
