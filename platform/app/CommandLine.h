// platform/app/CommandLine.h — the program's options. A contract: tests, benchmarks and replays
// drive the game through them, so options are only ever added.
//
//   citydrive [options]
//   --headless            no window or sound device; fixed 1/60 s frames, as fast as possible
//   --scene NAME|INDEX    first scene (default build index 0)
//   --data-dir DIR        saved progress, analytics events and log
//                         (default $XDG_DATA_HOME/citydrive, else ~/.local/share/citydrive)
//   --script FILE         play a script
//   --seed N              seeds the random source (headless default 1)
//   --quit-after SECONDS  of game time
//   --log FILE            another copy of the log
//   --content DIR         where scenes are read from (default: the source tree's content/)
//   --check               load the first scene, report what is wrong with it, and exit
//   --window WxH          window size (default 1280x720)
//   --phone               a phone-shaped 2400x1080 screen, shown scaled down in the window
//   --fullscreen          start in full screen (F11 toggles)
//   --screenshot FILE     save a PNG of the last frame when the run ends
//   --debug-view          draw the developer's debug lines (sensing rays) from the start (F2 toggles)
//   --record FILE         keep what the session takes from outside in FILE, a script that plays
//                         it back (windowed sessions keep one in the data directory anyway)
//   --replay FILE         play a record in the window at its own pace (Space pauses, N steps a
//                         frame, 1/2/4 set the speed)
//   --help, --version
// Exit status: 0 normal end; 1 a script expectation failed; 2 bad option or script line, an
// unloadable first scene, or a --screenshot that could not be written.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Options {
    bool headless = false;
    std::string scene = "0";
    std::string dataDir;
    std::string script;
    std::optional<unsigned long long> seed;
    std::optional<double> quitAfter;
    std::string logFile;
    std::string contentDir;
    bool check = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool phone = false;
    bool fullscreen = false;
    std::string screenshot;
    bool debugView = false;
    std::string record;
    bool replay = false;  // the script is a record played in the window at its own pace
    bool realTime = false;  // a scripted window's fixed frames wait for the clock, as a replay's do
    bool help = false;
    bool version = false;
    // Options that later facilities add keep their text here until read (e.g. "--ad-fill").
    std::vector<std::pair<std::string, std::string>> extra;
};

// An option the program accepts beyond the built-in ones: name (with "--"), whether it takes
// a value, and a line for --help.
struct ExtraOption {
    std::string name;
    bool takesValue = true;
    std::string help;
};

// Parses argv; on error returns nullopt and sets `error` to a message naming the option.
std::optional<Options> parseCommandLine(int argc, const char* const* argv, const std::vector<ExtraOption>& extras,
                                        std::string& error);
std::string usageText(const std::vector<ExtraOption>& extras);
std::string defaultDataDir();

}  // namespace engine
