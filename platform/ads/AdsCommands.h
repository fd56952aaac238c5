// platform/ads/AdsCommands.h — the script command `ads` for tests and QA.
//
//   ads status        logs one line per ad unit ("ads interstitial 1: ready"), no identifiers
//   ads close         presses the close control of the shown full-screen advert; fails while
//                     none is shown or its control has not appeared yet
//   ads fill RATE     changes the share of filled loads (0..1) from now on
//   ads cap SECONDS   seconds of play from one full-screen advert to the next (0: no cap)
//   ads quiet SECONDS a new player's first seconds without full-screen adverts
// The program registers it with ScriptPlayer::addCommand("ads", ...).
#pragma once

#include <string>
#include <vector>

namespace engine {

class World;

// Load-time check of the words after "ads".
bool checkAdsCommand(const std::vector<std::string>& args, std::string& error);
// Runs them; false with a message on failure.
bool runAdsCommand(World& world, const std::vector<std::string>& args, std::string& message);

// "0.25" → 0.25 when the whole text is a number from 0 to 1.
bool parseFillRate(const std::string& text, double& rate);

}  // namespace engine
