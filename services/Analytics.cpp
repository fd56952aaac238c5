/*
 * Hands event names straight to the process's analytics SDK instance and builds the level names,
 * where whatever is neither Start nor Won ends in " lost".
 */
#include "services/Analytics.h"

#include "platform/analytics/AnalyticsSdk.h"

void logAnalyticsEvent(const std::string& name) { engine::AnalyticsSdk::instance().logEvent(name); }

std::string levelEventName(int levelIndex, LevelEvent event) {
    const char* suffix = event == LevelEvent::Start ? " Start" : event == LevelEvent::Won ? " Won" : " lost";
    return "Level " + std::to_string(levelIndex) + suffix;
}
