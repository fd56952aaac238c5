// platform/app/ScriptPlayer.h — plays a script of inputs and commands against the running game.
//
// One command a line; `#` starts a comment; words are separated by spaces, a word with spaces
// goes in double quotes (\" and \\ inside). The whole script is checked before it runs: an
// unknown command, a malformed line, an unknown component type, operation or field is a bad
// line (exit 2, "FILE:LINE: ..."). A failed expectation stops the run with exit 1. Numbers are
// read strictly: the whole word, in range (a NUL byte anywhere is a bad line too).
//   wait SECONDS            let frames pass for this much unscaled frame time (0 .. 1e7)
//   frames N [DT]           let N frames pass (0 .. 2^31-1); with DT each lasts exactly DT
//                           seconds of unscaled time (0 < DT <= 60), whatever the run's pace
//   frame DT                one frame of exactly DT seconds
//   key down|up|tap KEY     tap = down now, up after the next frame
//   axis NAME VALUE         held until changed
//   button down|up|tap NAME
//   click PATH              press and release a button; fails if it takes no input
//   touch X Y / release     screen positions
//   call [PATH] COMPONENT.OPERATION [ARG...]
//   print PATH | print [PATH] COMPONENT.FIELD | print PATH position|rotation
//   find COMPONENT | find tag:TAG
//   set [PATH] COMPONENT.FIELD VALUE
//   teleport PATH X Y Z
//   pref set int|float|text KEY VALUE | pref get KEY | pref dump
//   expect-log TEXT         a log line containing TEXT since the previous expect-log
//   expect PATH active|hidden | expect [PATH] COMPONENT.FIELD == VALUE  (also != < > <= >=)
//   scene NAME|INDEX        load a scene now
//   screenshot FILE         when rendering
//   quit
// What a session takes from outside, as its recorder writes it (see Recorder.h):
//   record VERSION          first line of a session record; a record of another version is
//                           refused. Followed by `option` lines (command-line words the
//                           program applies before the first scene: --seed, --scene, ...) and
//                           `pref set` lines (the saved progress it started with; a record
//                           plays on its own copy of it, never on the player's)
//   key / button / axis NAME VALUE|off / pointer down|up|move X Y /
//   finger down|move ID X Y / finger up ID / release-all
//   focus lost              the window lost focus (the scene's OnFocusLost calls run)
//   window W H              the screen's size in pixels
//   sum HEX                 check sum of the record's lines since the previous sum; a line
//                           changed after recording makes the record a bad script
// A record whose last line has no end is cut off: a bad line too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class ScriptPlayer {
public:
    struct Line {
        int number = 0;
        std::vector<std::string> words;
    };
    enum class Status { Running, Finished, Failed, Quit };
    // A longer wait is taken as a mistake (it would hold a headless run for months).
    static constexpr double kMaxWaitSeconds = 1e7;
    // A longer file is not a script (a device such as /dev/zero would be read for ever).
    static constexpr size_t kMaxScriptBytes = size_t(64) << 20;

    // Splits a line into words; false with a reason for an unterminated quote.
    static bool tokenize(const std::string& text, std::vector<std::string>& words, std::string& error);

    bool loadFile(const std::string& file, std::string& error);
    bool loadText(const std::string& name, const std::string& text, std::string& error);

    // Runs commands until the script waits for frames or ends.
    Status beforeFrame(World& world);
    // Counts down waits and releases tapped keys after a frame of `seconds`.
    void afterFrame(float seconds);

    const std::string& failure() const { return failure_; }

    // The unscaled duration the coming frame must have (a `frame` line), if the script says.
    std::optional<float> frameSeconds() const { return framesLeft_ > 0 ? frameSeconds_ : std::nullopt; }
    // A session record (its first command is `record`): its command-line words from the
    // `option` lines, in order.
    bool isRecord() const { return isRecord_; }
    const std::vector<std::string>& recordOptions() const { return recordOptions_; }
    // The saved progress the recorded session started with: its header's `pref set` lines.
    struct Progress {
        std::string kind, key, value;
    };
    const std::vector<Progress>& recordProgress() const { return recordProgress_; }
    // Puts the record's starting progress into the store that is current.
    void applyRecordProgress() const;
    const std::string& fileName() const { return file_; }
    // The first line not yet run ("FILE:LINE"), when the game ends the run before its script
    // does (the showroom's Quit); nothing once the script ran its own `quit`.
    std::optional<std::string> firstUnplayed() const;
    // Every command line still to run is a frame wait (what is left to replay is time only).
    bool finished() const { return next_ >= lines_.size() && framesLeft_ == 0 && secondsLeft_ <= 1e-9; }

    // The version the program writes into records and accepts from them.
    static const char* gameVersion();
    // The check sum `sum` lines hold: FNV-1a over the lines' bytes, each with its newline.
    static std::uint64_t sumStep(std::uint64_t sum, std::string_view line);
    static constexpr std::uint64_t kSumStart = 14695981039346656037ull;

    // Renders a PNG; set by the presenter when it can draw.
    std::function<bool(const std::string& file, std::string& error)> screenshot;

    // Commands added by facilities: `check` validates the words (after the command name) at
    // load time, `run` executes them and returns false with a message on failure.
    struct Extension {
        std::function<bool(const std::vector<std::string>& args, std::string& error)> check;
        std::function<bool(World& world, const std::vector<std::string>& args, std::string& message)> run;
    };
    static void addCommand(const std::string& name, Extension extension);

private:
    // The built-in commands: one table of each command's check and run.
    struct Command;
    static const std::map<std::string, Command, std::less<>>& commands();
    bool check(const Line& line, std::string& error) const;
    bool run(World& world, const Line& line);
    bool runCall(World& world, const Line& line);
    bool runPrint(World& world, const Line& line);
    bool runSet(World& world, const Line& line);
    bool runPref(const Line& line);
    bool runExpect(World& world, const Line& line);
    bool fail(const Line& line, const std::string& message);

    std::string file_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    int framesLeft_ = 0;
    std::optional<float> frameSeconds_;
    bool isRecord_ = false;
    std::vector<std::string> recordOptions_;
    std::vector<Progress> recordProgress_;
    double secondsLeft_ = 0.0;
    size_t logCursor_ = 0;
    std::string failure_;
    bool quit_ = false;
    struct Tap {
        enum class Kind { Key, Button } kind;
        int key = 0;
        std::string name;
        int framesLeft = 1;
    };
    std::vector<Tap> taps_;
};

}  // namespace engine
