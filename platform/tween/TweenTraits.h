// platform/tween/TweenTraits.h — easing curves and loop types as scene fields and arguments.
//
// Scene files and scripts name them as designers do ("easeInOutQuad", "pingPong"), in any case;
// the enumeration's number is accepted too.
#pragma once

#include "platform/core/Reflect.h"
#include "platform/tween/EaseType.h"
#include "platform/tween/LoopType.h"

template <>
struct engine::FieldTraits<engine::EaseType> {
    static constexpr const char* typeName = "easing curve";
    static bool load(EaseType& out, const Json& j, LoadContext& ctx);
    static std::string print(const EaseType& v) { return std::string(easeTypeName(v)); }
};

template <>
struct engine::FieldTraits<engine::LoopType> {
    static constexpr const char* typeName = "loop type";
    static bool load(LoopType& out, const Json& j, LoadContext& ctx);
    static std::string print(const LoopType& v) { return std::string(loopTypeName(v)); }
};

namespace engine {

// The same readings outside a scene load; nullopt for anything else.
std::optional<EaseType> easeTypeFromJson(const Json& j);
std::optional<LoopType> loopTypeFromJson(const Json& j);

}  // namespace engine
