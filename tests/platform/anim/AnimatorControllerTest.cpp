/*
 * Checks that a controller is built correctly from JSON and that faulty data is refused with a
 * message naming the place. One well-formed text, kGood, is read part by part; the bad cases then
 * reuse it through broken, which swaps out a piece before fromJson sees it. fromJsonText takes raw
 * text and is also tested with input that does not parse or is not an object. On failure both give
 * an empty result and put the reason in error. Many patches refer to names in kGood, so renaming a
 * state, parameter or clip there changes what those cases test.
 */
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using engine::AnimatorController;

namespace {

// A well-formed controller; each bad case below breaks one thing in it.
const char* kGood = R"({
  "parameters": [ {"name": "CarStatus", "type": "float", "default": 1.5},
                  {"name": "Gear", "type": "int", "default": 2},
                  {"name": "DriveCar", "type": "bool", "default": true},
                  {"name": "Idle", "type": "trigger"} ],
  "states": [ {"name": "Idle", "length": 2, "loop": true, "clip": "idle"},
              {"name": "Drive Car", "length": 1.5, "speed": 2} ],
  "defaultState": "Drive Car",
  "transitions": [
    {"from": "Idle", "to": "Drive Car", "conditions": [ {"parameter": "DriveCar", "mode": "true"},
                                                       {"parameter": "CarStatus", "mode": "Greater", "value": 0.5},
                                                       {"parameter": "Gear", "mode": "notEquals", "value": 0} ]},
    {"from": "Drive Car", "to": "Idle", "exitTime": 1},
    {"from": "Any State", "to": "Idle", "conditions": [ {"parameter": "Idle"} ]} ],
  "clips": { "idle": { "spine.x": [[0, 0], [0.5, 3], [1, 0]] } }
})";

TEST(AnimatorController, ReadsEveryPart) {
    std::string error;
    const auto c = AnimatorController::fromJsonText(kGood, error);
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(error.empty());

    // Parameters, states and transitions keep the order of the JSON arrays, which is why the
    // checks below can go by index.
    ASSERT_EQ(c->parameters().size(), 4u);
    EXPECT_EQ(c->parameters()[0].type, AnimatorController::ParameterType::Float);
    EXPECT_FLOAT_EQ(c->parameters()[0].defaultFloat, 1.5f);
    EXPECT_EQ(c->parameters()[1].defaultInt, 2);
    EXPECT_TRUE(c->parameters()[2].defaultBool);
    EXPECT_EQ(c->parameters()[3].type, AnimatorController::ParameterType::Trigger);

    ASSERT_EQ(c->states().size(), 2u);
    EXPECT_TRUE(c->states()[0].loop);
    // A state holds its clip as an index, resolved from the name while loading. A state without a
    // clip has -1, as the second one shows.
    EXPECT_EQ(c->states()[0].clip, c->findClip("idle"));
    // "Drive Car" gives no "loop", so this checks the default.
    EXPECT_FALSE(c->states()[1].loop);
    EXPECT_FLOAT_EQ(c->states()[1].speed, 2.0f);
    EXPECT_EQ(c->states()[1].clip, -1);
    // "Drive Car" is the second state, so the name resolves to index 1 and not to the first entry.
    EXPECT_EQ(c->defaultState(), 1);

    ASSERT_EQ(c->transitions().size(), 3u);
    EXPECT_EQ(c->transitions()[0].conditions.size(), 3u);
    // The text says "Greater" with a capital while other modes are in lower case, so this also
    // shows that case does not matter in mode names.
    EXPECT_EQ(c->transitions()[0].conditions[1].mode, AnimatorController::ConditionMode::Greater);
    EXPECT_EQ(c->transitions()[1].exitTime, 1.0f);
    // "Any State" is not in the state list. It resolves to a marker value, so code that uses from
    // as an index has to test for kAnyState first.
    EXPECT_EQ(c->transitions()[2].from, AnimatorController::kAnyState);
    // The condition names only its parameter. For a trigger no mode is needed, and the loader
    // fills in Trigger.
    EXPECT_EQ(c->transitions()[2].conditions[0].mode, AnimatorController::ConditionMode::Trigger);
}

TEST(AnimatorController, DefaultStateIsTheFirstWhenNotGiven) {
    std::string error;
    const auto c = AnimatorController::fromJson(
        nlohmann::json::parse(R"({"states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}]})"), error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->defaultState(), 0);
}

// Applies a JSON merge patch to the good controller, so each case shows only what it breaks.
nlohmann::json broken(const char* patch) {
    nlohmann::json data = nlohmann::json::parse(kGood);
    // In a merge patch null removes a key, objects are merged key by key and arrays are replaced
    // whole. So {"states": null} makes the key missing, a "states" array replaces both good
    // states, and a "clips" patch can change one channel and leave the rest.
    data.merge_patch(nlohmann::json::parse(patch));
    return data;
}

TEST(AnimatorController, BadDataNamesThePlaceAtFault) {
    // message is a fragment that must occur somewhere in the error, so a case can leave out the
    // prefix or the ending.
    struct Case { const char* patch; const char* message; };
    // Some patches break more than they aim at: a list with just "Idle" also leaves "defaultState"
    // and the transitions pointing at a missing "Drive Car". These cases pass because the loader
    // checks parameters and states before what refers to them and reports the first fault.
    // Likewise "lenght" is reported as an unknown key before the missing length is noticed.
    // Reordering the checks would change these messages. The length 1e300 is a valid double but
    // too large for a float.
    const Case cases[] = {
        {R"({"states": null})", "\"states\" is missing"},
        {R"({"states": []})", "\"states\" must be a non-empty array"},
        {R"({"states": [{"name": "Idle", "length": 2}, {"name": "Drive Car", "length": 0}]})",
         "states[1] \"Drive Car\": \"length\" must be a number greater than 0"},
        {R"({"states": [{"name": "Idle", "length": 2}, {"name": "Idle", "length": 1}]})",
         "states[1] \"Idle\": a state of that name already exists"},
        {R"({"states": [{"name": "Idle", "lenght": 2}]})", "states[0] \"Idle\": unknown key \"lenght\""},
        {R"({"states": [{"name": "Idle", "length": 2, "speed": -1}]})", "states[0] \"Idle\": \"speed\" must be"},
        {R"({"states": [{"name": "Idle", "length": 2, "loop": "yes"}]})", "states[0] \"Idle\": \"loop\" must be"},
        {R"({"states": [{"name": "Idle", "length": 2, "clip": "run"}]})", "states[0] \"Idle\": \"clip\" names no clip: \"run\""},
        {R"({"states": [{"name": "Any state", "length": 2}]})", "states[0] \"Any state\": \"any state\" is reserved"},
        {R"({"states": [{"length": 2}]})", "states[0]: \"name\" must be a non-empty string"},
        {R"({"defaultState": "Drive Bike"})", "\"defaultState\" names no state: \"Drive Bike\""},
        {R"({"parameters": [{"name": "Fire", "type": "boolean"}]})",
         "parameters[0] \"Fire\": unknown type \"boolean\""},
        {R"({"parameters": [{"name": "Fire", "type": "bool"}, {"name": "Fire", "type": "float"}]})",
         "parameters[1] \"Fire\": a parameter of that name already exists"},
        {R"({"parameters": [{"name": "Gear", "type": "int", "default": 1.5}]})",
         "parameters[0] \"Gear\": \"default\" must be a whole number"},
        {R"({"parameters": [{"name": "Fire", "type": "bool", "default": 1}]})",
         "parameters[0] \"Fire\": \"default\" must be true or false"},
        {R"({"transitions": [{"from": "Idle", "to": "Nowhere", "exitTime": 1}]})",
         "transitions[0] (Idle -> Nowhere): \"to\" names no state: \"Nowhere\""},
        {R"({"transitions": [{"from": "Parked", "to": "Idle", "exitTime": 1}]})",
         "transitions[0] (Parked -> Idle): \"from\" names no state: \"Parked\""},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car"}]})",
         "transitions[0] (Idle -> Drive Car): needs at least one condition or an \"exitTime\""},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car", "exitTime": -0.5}]})",
         "transitions[0] (Idle -> Drive Car): \"exitTime\" must be"},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car", "conditions": [{"parameter": "CarStatuz", "mode": "greater", "value": 1}]}]})",
         "transitions[0] (Idle -> Drive Car): conditions[0] on \"CarStatuz\": no such parameter"},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car", "conditions": [{"parameter": "CarStatus", "mode": "equals", "value": 1}]}]})",
         "conditions[0] on \"CarStatus\": mode \"equals\" does not apply to a float parameter (greater, less)"},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car", "conditions": [{"parameter": "DriveCar", "mode": "greater", "value": 1}]}]})",
         "conditions[0] on \"DriveCar\": mode \"greater\" does not apply to a bool parameter (true, false)"},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car", "conditions": [{"parameter": "Gear", "mode": "equals", "value": 1.5}]}]})",
         "conditions[0] on \"Gear\": \"value\" must be a whole number"},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car", "conditions": [{"parameter": "CarStatus", "mode": "less"}]}]})",
         "conditions[0] on \"CarStatus\": \"value\" is missing"},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car", "conditions": [{"parameter": "DriveCar", "mode": "true", "value": 1}]}]})",
         "conditions[0] on \"DriveCar\": a bool condition takes no \"value\""},
        {R"({"transitions": [{"from": "Idle", "to": "Drive Car", "conditions": [{"parameter": "DriveCar"}]}]})",
         "conditions[0] on \"DriveCar\": \"mode\" is missing (for a bool: true, false)"},
        {R"({"clips": {"idle": {"spine.x": [[0, 0], [0.5, 3], [0.4, 0]]}}})",
         "clips \"idle\" channel \"spine.x\" keyframe 2: time must come after the previous keyframe's"},
        {R"({"clips": {"idle": {"spine.x": [[0, 0], [1.5, 3]]}}})",
         "clips \"idle\" channel \"spine.x\" keyframe 1: time must be within 0..1"},
        {R"({"clips": {"idle": {"spine.x": [[0, "up"]]}}})",
         "clips \"idle\" channel \"spine.x\" keyframe 0: must be [time, value]"},
        {R"({"clips": {"idle": {"spine.x": []}}})", "clips \"idle\" channel \"spine.x\": must be a non-empty array"},
        {R"({"layers": 2})", "controller: unknown key \"layers\""},
        {R"({"states": [{"name": "Idle", "length": 1e300}]})", "states[0] \"Idle\": \"length\" must be"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message from an earlier case cannot satisfy a later one.
        std::string error;
        EXPECT_FALSE(AnimatorController::fromJson(broken(c.patch), error)) << c.patch;
        // On a mismatch both the patch and the actual message are printed, since the line number
        // is the same for the whole table.
        EXPECT_NE(error.find(c.message), std::string::npos) << "patch " << c.patch << "\n  gave: " << error;
    }
}

TEST(AnimatorController, TextThatIsNotJsonOrNotAnObjectIsRefused) {
    struct Case { const char* text; const char* message; };
    // The first two are not complete JSON. The last two parse, but as an array and a string, so
    // they must get past the parser and be refused for their type.
    const Case cases[] = {
        {"{\"states\": [", "does not parse"},
        {"", "does not parse"},
        {"[1, 2]", "must be a JSON object"},
        {"\"states\"", "must be a JSON object"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Bad text has to come back as an empty result with a message; an exception from the JSON
        // parser escaping here would fail the test.
        EXPECT_FALSE(AnimatorController::fromJsonText(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

}  // namespace
