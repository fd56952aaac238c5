/*
 * Keeps arguments as a list of entries in the order given and converts them to and from JSON.
 * Repeated keys stay in the list; find settles them by searching from the back.
 */
#include "platform/tween/TweenArgs.h"

#include <cctype>

namespace engine {

bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative char values, hence the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const Json* TweenArgs::find(std::string_view key) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (sameKey(it->first, key)) return &it->second;
    return nullptr;
}

std::optional<TweenArgs> TweenArgs::fromJson(const Json& j, std::string& error) {
    TweenArgs out;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) out.setJson(it.key(), it.value());
        return out;
    }
    if (j.is_array()) {
        // An odd count would leave the last key without a value, and j[i + 1] below would read
        // past the end.
        if (j.size() % 2 != 0) {
            error = "tween arguments come in key, value pairs; the list has " + std::to_string(j.size()) + " items";
            return std::nullopt;
        }
        for (size_t i = 0; i < j.size(); i += 2) {
            if (!j[i].is_string()) {
                // Counts pairs from 1: a bad key at index 2 is reported as argument 2.
                error = "tween argument " + std::to_string(i / 2 + 1) + ": the key must be a text, not " + j[i].dump();
                return std::nullopt;
            }
            out.setJson(j[i].get<std::string>(), j[i + 1]);
        }
        return out;
    }
    error = "expected tween arguments: an object of key: value, or a list of key, value pairs";
    return std::nullopt;
}

Json TweenArgs::toJson() const {
    Json out = Json::array();
    for (const auto& [key, value] : entries_) {
        out.push_back(key);
        out.push_back(value);
    }
    return out;
}

bool FieldTraits<TweenArgs>::load(TweenArgs& out, const Json& j, LoadContext& ctx) {
    std::string error;
    auto args = TweenArgs::fromJson(j, error);
    if (!args) {
        ctx.fail(error);
        return false;
    }
    // Reached only on success, so a failed load leaves out as it was.
    out = std::move(*args);
    return true;
}

}  // namespace engine
