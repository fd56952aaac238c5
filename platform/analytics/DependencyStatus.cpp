/*
 * Converts dependency statuses to text and back through one table, which both directions scan from
 * the top. Matching is exact, so "available" in lower case is not recognised.
 */
#include "platform/analytics/DependencyStatus.h"

#include <array>
#include <utility>

namespace engine {
namespace {
// The size is written out: a ninth status needs both a row and a 9 here. A size larger than the
// number of rows would leave entries with a null name.
constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};
}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
    for (const auto& [value, name] : kNames)
        if (value == status) return name;
    return "UnavailableOther";
}

std::optional<DependencyStatus> parseDependencyStatus(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (name == text) return value;
    return std::nullopt;
}

const char* dependencyStatusNames() {
    // Kept by hand, apart from kNames, so a new status has to be added here as well.
    return "Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailablePermission, "
           "UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther";
}

}  // namespace engine
