// level/LevelTypes.h — registers the level-play components.
#pragma once

void registerLevelTypes();
