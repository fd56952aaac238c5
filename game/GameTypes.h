// game/GameTypes.h — registers every component type of the game with the engine's registry.
#pragma once

void registerGameTypes();
