#pragma once
namespace engine {
// Adds the character package's component types to the registry.
void registerCharacterTypes();
}  // namespace engine
