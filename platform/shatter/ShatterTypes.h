#pragma once
namespace engine {
// Adds the shatter package's component types to the registry.
void registerShatterTypes();
}  // namespace engine
