/*
 * Checks and runs the words of the ads script command. The check accepts or refuses a command line
 * and explains each refusal; the run relies on words that passed it, indexing them and parsing
 * their numbers without testing again. Both use the same two number parsers, which write their
 * result only on success, and the run hands the values to the AdsSdk of the given world.
 */
#include "platform/ads/AdsCommands.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"

namespace engine {

// strtod skips leading spaces and stops at the first odd character, so the front is tested
// beforehand and the end pointer afterwards: "0.25" gives 0.25, while " 0.25" and "0.25x" are
// refused with rate untouched.
bool parseFillRate(const std::string& text, double& rate) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan" as numbers, hence the finite test; errno catches values
    // out of range.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0 || v > 1.0) return false;
    rate = v;
    return true;
}

namespace {

// "90" or "0.5": a whole finite number of seconds, 0 or more.
bool parseSeconds(const std::string& text, double& seconds) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0) return false;
    seconds = v;
    return true;
}

}  // namespace

bool checkAdsCommand(const std::vector<std::string>& args, std::string& error) {
    const std::string usage = "usage: ads status | ads close | ads fill RATE | ads cap SECONDS | ads quiet SECONDS";
    if (args.size() == 1 && (args[0] == "status" || args[0] == "close")) return true;
    if (args.size() == 2 && (args[0] == "cap" || args[0] == "quiet")) {
        double seconds = 0.0;
        if (parseSeconds(args[1], seconds)) return true;
        error = "ads " + args[0] + " needs a number of seconds (0 or more), got '" + args[1] + "'";
        return false;
    }
    if (args.size() == 2 && args[0] == "fill") {
        double rate = 0.0;
        if (parseFillRate(args[1], rate)) return true;
        error = "ads fill needs a number from 0 to 1, got '" + args[1] + "'";
        return false;
    }
    error = usage;
    return false;
}

// Needs args that checkAdsCommand accepted. The message is written only when a close fails.
bool runAdsCommand(World& world, const std::vector<std::string>& args, std::string& message) {
    AdsSdk& sdk = AdsSdk::of(world);
    if (args[0] == "status") {
        for (const std::string& line : sdk.statusLines()) log::info(line);
        return true;
    }
    if (args[0] == "close") {
        if (!sdk.pressClose(&message)) {
            // pressClose has put its reason into message, which gets the command's name in front.
            message = "ads close: " + message;
            return false;
        }
        return true;
    }
    if (args[0] == "cap" || args[0] == "quiet") {
        double seconds = 0.0;
        parseSeconds(args[1], seconds);
        if (args[0] == "cap")
            sdk.setFullscreenInterval(seconds);
        else
            sdk.setNewPlayerQuiet(seconds);
        return true;
    }
    // After the check, fill is the only word left here.
    double rate = 1.0;
    parseFillRate(args[1], rate);
    sdk.setFillRate(rate);
    return true;
}

}  // namespace engine
