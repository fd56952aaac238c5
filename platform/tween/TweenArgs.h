// platform/tween/TweenArgs.h — the key/value arguments of a tween, as effect scripts give them.
//
//   Tween::moveTo(crate, TweenArgs().set("position", Vec3(0, 2, 0)).set("time", 1.5f)
//                                   .set("easeType", EaseType::easeOutBounce));
// Keys are matched without regard to case ("easeType", "easetype", "EASETYPE"); when a key
// comes twice the last value counts. Which keys each tween takes is in Tween.h.
// In scene data and scripts the arguments are a JSON object ({"position": [0, 2, 0],
// "time": 1.5}) or a flat list of key, value pairs (["position", [0, 2, 0], "time", 1.5]).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/tween/TweenTraits.h"

namespace engine {

class TweenArgs {
public:
    using Entry = std::pair<std::string, Json>;

    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
    TweenArgs& set(std::string key, N value) {
        return setJson(std::move(key), Json(static_cast<double>(value)));
    }
    TweenArgs& set(std::string key, bool value) { return setJson(std::move(key), Json(value)); }
    TweenArgs& set(std::string key, const Vec3& value) { return setJson(std::move(key), Json::array({value.x, value.y, value.z})); }
    TweenArgs& set(std::string key, EaseType value) { return setJson(std::move(key), Json(std::string(easeTypeName(value)))); }
    TweenArgs& set(std::string key, LoopType value) { return setJson(std::move(key), Json(std::string(loopTypeName(value)))); }
    TweenArgs& set(std::string key, std::string value) { return setJson(std::move(key), Json(std::move(value))); }
    TweenArgs& set(std::string key, const char* value) { return set(std::move(key), std::string(value)); }
    TweenArgs& setJson(std::string key, Json value) {
        entries_.emplace_back(std::move(key), std::move(value));
        return *this;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    // The last value given for the key (any case), or nullptr.
    const Json* find(std::string_view key) const;

    // From a JSON object or a flat key, value list; nullopt with the reason otherwise.
    static std::optional<TweenArgs> fromJson(const Json& j, std::string& error);
    // The flat list form (keeps the order and repeated keys).
    Json toJson() const;

    friend bool operator==(const TweenArgs&, const TweenArgs&) = default;

private:
    std::vector<Entry> entries_;
};

bool sameKey(std::string_view a, std::string_view b);

template <>
struct FieldTraits<TweenArgs> {
    static constexpr const char* typeName = "tween arguments";
    static bool load(TweenArgs& out, const Json& j, LoadContext& ctx);
    static std::string print(const TweenArgs& v) { return v.toJson().dump(); }
};

}  // namespace engine
