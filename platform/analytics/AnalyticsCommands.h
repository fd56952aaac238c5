// platform/analytics/AnalyticsCommands.h — the script command `analytics` for tests and QA.
//
//   analytics log NAME      sends an event, as the game would
//   analytics expect NAME   an event of exactly that name was sent since the previous
//                           `analytics expect` (or the start); fails otherwise
//   analytics flush         waits until every event so far is in the events file
//   analytics wait          waits until the dependency checks started so far have completed
// The program registers it with ScriptPlayer::addCommand("analytics", ...).
#pragma once

#include <string>
#include <vector>

namespace engine {

class World;

bool checkAnalyticsCommand(const std::vector<std::string>& args, std::string& error);
bool runAnalyticsCommand(World& world, const std::vector<std::string>& args, std::string& message);

}  // namespace engine
