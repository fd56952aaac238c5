#pragma once
// Adds the player's component types to the registry and installs the game's reactions that
// platform parts call back into (a target's death, the get-out control's damage alert).
void registerPlayerTypes();
