// platform/app/Recorder.h — keeps what a session takes from outside, so it can be played again.
//
// A record is a script (`--script FILE` plays it back, headless or in a window):
//   # City Drive session record ...
//   record 0.1.0                  the game's version; another version's record is refused
//   option --seed 4711            the command-line words that shaped the session
//   option --scene City
//   window 1280 720               the screen size, then per frame its input events ...
//   key down w
//   frame 0.0167                  ... and the frame's unscaled duration
//   frames 12 0.0167              a run of equal frames without events
//   sum 9c1d...                   check sum of the lines since the previous one
// Frame durations are rounded to 0.1 ms (the rounding carried to the next frame, so game time
// keeps to the wall clock) and the session runs on the rounded value: the record holds
// exactly what the game used.
// Written as it goes, into the file's memory mapping (no system call a frame): each frame's
// events and line are in the file before the frame runs (events told after it, at the next
// flush), and the last run line is rewritten in place as it grows, so a session killed at any moment
// leaves a record that plays up to that frame. Such a record ends in zero bytes (the room the
// file had grown for what was to come); the script player reads a record up to them.
//
// In the page the file system has no working mremap and a shared mapping reaches the file only
// when it is unmapped, so the page writes each frame's text with pwrite instead; and a record
// there is held to kPageLimit (the browser keeps the data directory in memory and copies it
// into IndexedDB): one that reaches it ends with its last sum, a whole record that plays to
// that frame.
//
// Without --record every windowed session keeps a flight record in the data directory
// (records/, the last five sessions).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"

namespace engine {

class Recorder {
public:
    static constexpr size_t kFlightRecords = 5;
    static constexpr int kLinesPerSum = 100;
    static constexpr double kStep = 1e-4;  // frame durations are kept to this
    static constexpr size_t kPiece = size_t(64) << 10;  // the file grows by this
    // The most a record keeps in the page: some 25 minutes of a finger moving every frame,
    // hours of ordinary play; the five flight records stay under 20 MB.
    static constexpr size_t kPageLimit = size_t(4) << 20;

    ~Recorder();

    // Creates FILE and writes the header: the version, `optionWords` as option lines and the
    // saved progress the session starts with (the current store's).
    bool open(const std::filesystem::path& file, const std::vector<std::string>& optionWords, std::string& error);
    const std::filesystem::path& file() const { return file_; }

    // A line about the coming frame (an input event); written with the frame's line, or by
    // flush() (the program flushes after drawing, where the focus loss is told).
    void note(const std::string& line);
    void flush();
    // Writes the frame's duration; returns the duration the frame must run with
    // (`seconds` rounded as the record keeps it).
    float frame(float seconds);
    // Ends the record with its last sum.
    void close();

    // A record that would grow past `bytes` ends there (0: no limit).
    void setLimit(size_t bytes) { limit_ = bytes; }

    size_t bytesWritten() const { return static_cast<size_t>(end_) + run_.size() + pending_.size(); }

    // The path of a new flight record in `dataDir`/records, after deleting the oldest so that
    // with it at most kFlightRecords remain.
    static std::filesystem::path nextFlightRecord(const std::filesystem::path& dataDir);
    // The option lines that reproduce `options` (seed, first scene, window, the extras).
    static std::vector<std::string> optionWords(const Options& options);

private:
    bool writeAt(const std::string& text, long long offset);
    void fail();
    void closeFile(long long size);
    void hashLines(const std::string& text);
    void sumIfDue();
    void closeRun();
    bool endAtLimit(size_t coming);

    std::filesystem::path file_;
    int fd_ = -1;
    char* map_ = nullptr;  // the file, mapped
    size_t capacity_ = 0;
    long long end_ = 0;        // end of the finished lines in the file
    std::string pending_;      // events (and sum lines) not written yet, to go at end_
    std::string run_;          // the last line: the frames run still growing (in the file at end_)
    std::string runSeconds_;
    long long runFrames_ = 0;
    std::uint64_t sum_ = 0;
    int linesInSum_ = 0;
    double carry_ = 0.0;
    bool failed_ = false;
    size_t limit_ = 0;
};

// Sets up the session's record as the program starts (after the log, before the random
// source is seeded, with the store current): --record FILE, else a flight record for a windowed session that plays no
// script. Fixes options.seed so the record can name it. Nullptr when nothing is recorded;
// false with a message when --record's file cannot be written.
bool startSessionRecord(Options& options, std::unique_ptr<Recorder>& recorder, std::string& error);

class ScriptPlayer;
// A record played back takes the options it names over the command line's (the seed, the first
// scene, the window ...); false with a message when they do not parse.
bool applyRecordOptions(int argc, const char* const* argv, const std::vector<ExtraOption>& extras,
                        const ScriptPlayer& script, Options& options, std::string& error);
// The file of the saved progress a record plays on (emptied first): the player's own
// progress is never touched by a replay.
std::filesystem::path replayProgressFile(const Options& options);

}  // namespace engine
