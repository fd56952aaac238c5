/*
 * Turns the argument list into one Options value, or into an error message and no value.
 * parseCommandLine walks the arguments once, left to right, trying the built-in names first and
 * then the extras its caller supplies; number texts pass through two strict parsers that refuse
 * trailing characters. Rules about pairs of options wait until the walk is over, and the data
 * directory gets its default last. Nothing is printed and no file is touched here, so reporting is
 * the caller's job.
 */
#include "platform/app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Digits only: strtoull by itself would skip leading spaces and accept "-1", wrapping it to a huge
// value. The 19-digit limit rules out overflow, as 9999999999999999999 is still below the 64-bit
// maximum of 18446744073709551615; the few 20-digit numbers that would fit are refused too.
bool parseUnsigned(const std::string& text, unsigned long long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19) return false;
    errno = 0;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

// The whole text must be a number: "2.5" passes, while "2.5s" leaves end at the 's' and fails.
// strtod also reads "inf" and "nan", which is why isfinite is tested as well. Zero is accepted.
bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && errno == 0 && std::isfinite(out) && out >= 0.0;
}

}  // namespace

// A variable that is set but empty counts as unset. The last fallback is relative, so it lands in
// the working directory.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/citydrive";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/citydrive";
    return "citydrive-data";
}

std::string usageText(const std::vector<ExtraOption>& extras) {
    std::string s =
        "usage: citydrive [options]\n"
        "  --headless            no window or sound device; fixed 1/60 s frames, as fast as possible\n"
        "  --scene NAME|INDEX    first scene (default build index 0)\n"
        "  --data-dir DIR        saved progress, analytics events and log\n"
        "                        (default $XDG_DATA_HOME/citydrive, else ~/.local/share/citydrive)\n"
        "  --script FILE         play a script of inputs and commands\n"
        "  --seed N              seeds the random source (headless default 1)\n"
        "  --quit-after SECONDS  quit after this much game time\n"
        "  --log FILE            another copy of the log\n"
        "  --content DIR         where the scenes are read from\n"
        "  --check               load the first scene, report any error in it, and exit\n"
        "  --window WxH          window size (default 1280x720)\n"
        "  --phone               a phone-shaped 2400x1080 screen, scaled down to fit the window\n"
        "  --fullscreen          start in full screen (F11 toggles)\n"
        "  --screenshot FILE     save a PNG of the last frame when the run ends\n"
        "  --debug-view          draw the debug lines (sensing rays) from the start; F2 toggles\n"
        "  --record FILE         keep the session's input in FILE (a script: --script FILE plays it)\n"
        "  --replay FILE         play a record in the window (Space pauses, N steps, 1/2/4 speed)\n"
        "  --real-time           a scripted run in a window keeps to the clock (to record its sound)\n";
    for (const auto& e : extras) {
        std::string left = "  " + e.name + (e.takesValue ? " VALUE" : "");
        // Pads to the column where the built-in help texts begin: "  --ad-fill VALUE" is 17
        // characters and gets 7 spaces. A longer name is not cut.
        if (left.size() < 24) left.resize(24, ' ');
        s += left + e.help + "\n";
    }
    s += "  --help                this text\n"
         "  --version             the game's version\n";
    return s;
}

// Stops at the first error, which is left in `error`. A repeated built-in option overwrites its
// earlier value, while repeated extras are all kept in order.
std::optional<Options> parseCommandLine(int argc, const char* const* argv, const std::vector<ExtraOption>& extras,
                                        std::string& error) {
    Options o;
    // Takes the argument after the current one and moves the loop's own index past it, so the walk
    // does not read it again as an option. The text is taken as it stands, even when it starts
    // with "--".
    auto value = [&](int& i, const std::string& name) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            error = "option " + name + " needs a value";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--check") {
            o.check = true;
        } else if (arg == "--phone") {
            o.phone = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--debug-view") {
            o.debugView = true;
        } else if (arg == "--real-time") {
            o.realTime = true;
        } else if (arg == "--window") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            unsigned long long w = 0, h = 0;
            const size_t x = v->find('x');
            // The split is at the first 'x', so "1280x720x2" fails because "720x2" is not all
            // digits. The npos test must come first, since the substr calls rely on a real
            // position. The upper limits also make the casts to int below lossless.
            if (x == std::string::npos || !parseUnsigned(v->substr(0, x), w) || !parseUnsigned(v->substr(x + 1), h) ||
                w < 320 || h < 240 || w > 7680 || h > 4320) {
                error = "option --window needs a size WxH between 320x240 and 7680x4320, got '" + *v + "'";
                return std::nullopt;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--scene" || arg == "--data-dir" || arg == "--script" || arg == "--log" ||
                   arg == "--content" || arg == "--screenshot" || arg == "--record" || arg == "--replay") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "option " + arg + " needs a non-empty value";
                return std::nullopt;
            }
            if (arg == "--scene") o.scene = *v;
            if (arg == "--data-dir") o.dataDir = *v;
            if (arg == "--script") o.script = *v;
            if (arg == "--log") o.logFile = *v;
            if (arg == "--content") o.contentDir = *v;
            if (arg == "--screenshot") o.screenshot = *v;
            if (arg == "--record") o.record = *v;
            // A replay is a script plus a flag, so later code that asks whether there is a script
            // also covers replays.
            if (arg == "--replay") {
                o.script = *v;
                o.replay = true;
            }
        } else if (arg == "--seed") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            unsigned long long seed = 0;
            if (!parseUnsigned(*v, seed)) {
                error = "option --seed needs a whole number, got '" + *v + "'";
                return std::nullopt;
            }
            // Left unset when the option is absent, so that runProgram can tell "no seed given"
            // from a seed of 0.
            o.seed = seed;
        } else if (arg == "--quit-after") {
            auto v = value(i, arg);
            if (!v) return std::nullopt;
            double seconds = 0;
            if (!parseSeconds(*v, seconds)) {
                error = "option --quit-after needs a number of seconds, got '" + *v + "'";
                return std::nullopt;
            }
            o.quitAfter = seconds;
        } else {
            bool known = false;
            // Reached only when no built-in name matched, so an extra cannot replace a built-in
            // option. The loop does not stop at a match: names in `extras` must be unique, or a
            // second entry would take one more argument as its value.
            for (const auto& e : extras) {
                if (arg != e.name) continue;
                known = true;
                std::string v;
                if (e.takesValue) {
                    auto got = value(i, arg);
                    if (!got) return std::nullopt;
                    v = *got;
                }
                o.extra.emplace_back(arg, v);
            }
            if (!known) {
                error = "unknown option '" + arg + "' (see --help)";
                return std::nullopt;
            }
        }
    }
    // Checked after the walk so that the order of the options does not matter: "--headless
    // --replay f" and "--replay f --headless" give the same error.
    if (o.replay && o.headless) {
        error = "option --replay plays in a window; a record plays headless with --script FILE";
        return std::nullopt;
    }
    if (o.realTime && o.headless) {
        error = "option --real-time paces a window's frames; a headless run has no sound to keep time with";
        return std::nullopt;
    }
    // A script's run may be recorded (the input it feeds and its frames: a long session played
    // faster than real time); a replay in the window is its record already.
    if (!o.record.empty() && o.replay) {
        error = "option --record cannot go with --replay: the record being played is the session's record";
        return std::nullopt;
    }
    // An empty string can only mean that --data-dir was not given, as an empty value was refused
    // above.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return o;
}

}  // namespace engine
