// platform/anim/AnimatorControllerAsset.h — an animator's controller as scene data gives it.
//
// In a scene file the `controller` field of an Animator is either
//   - an object: the controller itself, written inline (see AnimatorController.h), or
//   - a name: the file content/animators/NAME.json, shared by every animator that names it
//     (read and checked once per run). Names are letters, digits, spaces, '-' and '_'.
// Either form is checked when the scene loads; an error names the file and the place at fault.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Reflect.h"

namespace engine {

struct AnimatorControllerAsset {
    std::string name;  // the file's name; empty for an inline controller
    std::shared_ptr<const AnimatorController> controller;

    bool empty() const { return controller == nullptr; }

    // Reads content/animators/NAME.json under `contentRoot` (cached by path).
    static std::optional<AnimatorControllerAsset> load(const std::filesystem::path& contentRoot,
                                                       const std::string& name, std::string& error);
    static std::optional<AnimatorControllerAsset> inlineFrom(const Json& data, std::string& error);
};

template <>
struct FieldTraits<AnimatorControllerAsset> {
    static constexpr const char* typeName = "animator controller";
    static bool load(AnimatorControllerAsset& out, const Json& j, LoadContext& ctx);
    static std::string print(const AnimatorControllerAsset& v);
};

}  // namespace engine
