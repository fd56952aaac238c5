// platform/core/TypeRegistry.h — component types by the name scene files and scripts use.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflect.h"

namespace engine {

class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    const TypeInfo& add() {
        const TypeInfo& info = typeInfoOf<T>();
        byName_[info.name] = &info;
        return info;
    }
    const TypeInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
};

// The engine's own component types (transform, scene glue, facilities that exist).
void registerPlatformTypes();

}  // namespace engine
