// platform/analytics/DependencyStatus.h — how the analytics service's start-up check ended.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

// "Available", "UnavailableMissing", ...
const char* dependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> parseDependencyStatus(std::string_view name);
// The names of every value, comma-separated (for error messages).
const char* dependencyStatusNames();

}  // namespace engine
