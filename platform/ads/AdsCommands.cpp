/*
 * Checks the words of a script command at load time and later carries them out on the world's
 * AdsSdk; both steps go through parseFillRate, so a rate the check accepts also parses when the
 * command runs.
 */
#include "platform/ads/AdsCommands.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"

namespace engine {

bool parseFillRate(const std::string& text, double& rate) {
    // strtod skips leading white space by itself, so " 0.5" has to be refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end test refuses "0.5x". NaN gets past both range comparisons, so isfinite has to stay.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0 || v > 1.0) return false;
    rate = v;
    return true;
}

bool checkAdsCommand(const std::vector<std::string>& args, std::string& error) {
    const std::string usage = "usage: ads status | ads close | ads fill RATE";
    if (args.size() == 1 && (args[0] == "status" || args[0] == "close")) return true;
    if (args.size() == 2 && args[0] == "fill") {
        double rate = 0.0;
        if (parseFillRate(args[1], rate)) return true;
        error = "ads fill needs a number from 0 to 1, got '" + args[1] + "'";
        return false;
    }
    error = usage;
    return false;
}

// Reads args[0] and args[1] without looking at the size, so checkAdsCommand must have accepted the
// same words first.
bool runAdsCommand(World& world, const std::vector<std::string>& args, std::string& message) {
    AdsSdk& sdk = AdsSdk::of(world);
    if (args[0] == "status") {
        for (const std::string& line : sdk.statusLines()) log::info(line);
        return true;
    }
    if (args[0] == "close") {
        if (!sdk.pressClose(&message)) {
            message = "ads close: " + message;
            return false;
        }
        return true;
    }
    double rate = 1.0;
    parseFillRate(args[1], rate);
    sdk.setFillRate(rate);
    return true;
}

}  // namespace engine
