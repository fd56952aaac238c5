// platform/core/CallBinding.h — "call this operation of that object's component" as scene data.
//
//   { "target": "Director", "call": "GameManager.SetLevelData" }
//   { "target": "HUD", "call": "UIManager.AddCoin", "arg": 150 }
//   { "target": "Levels/Level1", "call": "Marker.Move", "args": [1, "fast"] }
// Controls (a button's click), volumes and scene glue hold lists of these. The type and the
// operation are checked when the scene loads; the target's component when references resolve.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace engine {

struct CallBinding {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    std::vector<Json> args;

    // Runs the call as a scene control would (a routine operation starts on the component).
    // Returns false, with the reason logged, when the target is gone.
    bool invoke() const;
    std::string describe() const;
};

template <>
struct FieldTraits<CallBinding> {
    static constexpr const char* typeName = "call";
    static bool load(CallBinding& out, const Json& j, LoadContext& ctx);
    static std::string print(const CallBinding& v) { return v.describe(); }
    static void remap(CallBinding& v, const CloneMap& map) { FieldTraits<Ref<GameObject>>::remap(v.target, map); }
};

// Runs each binding in order.
void invokeAll(const std::vector<CallBinding>& calls);

}  // namespace engine
