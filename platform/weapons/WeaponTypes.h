#pragma once
namespace engine {
// Adds the weapon package's component types to the registry.
void registerWeaponTypes();
}  // namespace engine
