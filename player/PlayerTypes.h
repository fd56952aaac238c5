#pragma once
// Adds the player's component types to the registry.
void registerPlayerTypes();
