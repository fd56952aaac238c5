#pragma once
// Adds the effect component types to the registry.
void registerEffectsTypes();
