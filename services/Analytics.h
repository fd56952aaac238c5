// services/Analytics.h — how the game sends its analytics events: by name only.
//
//   logAnalyticsEvent("Main Menu");
//   logAnalyticsEvent(levelEventName(level, LevelEvent::Won));   // "Level 0 Won"
#pragma once

#include <string>

// The game's events: "Splash", "Main Menu", "Level Selection" and the level events below.
void logAnalyticsEvent(const std::string& name);

enum class LevelEvent { Start, Won, Lost };
// "Level " + zero-based level index + " Start", " Won" or " lost" (lower case, as reported).
std::string levelEventName(int levelIndex, LevelEvent event);
