// platform/core/Log.h — the game's log: one line per message, to standard output and to a log file.
//
// Messages keep the game's own texts exactly; the line prefix (frame and game time) is added
// only in the log file, so standard output shows the bare texts. Callable from any thread:
// the analytics worker logs from its own thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

void info(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

// Adds a copy of the log in a file (the data directory's log, --log FILE). Returns false and
// logs the reason when the file cannot be opened.
bool addFile(const std::string& path);
// Drops every file copy (tests, shutdown).
void closeFiles();

// Standard output echo; tests switch it off to keep their output readable.
void setEchoToStdout(bool on);

// What was logged, in order (the latest 20000 lines or so); script expectations read it.
// Indices count every line since start.
struct Line {
    Level level;
    std::string text;
};
std::vector<Line> captured();
size_t capturedCount();
// Lines from index `from` on (index into the whole capture).
std::vector<Line> capturedSince(size_t from);
void clearCaptured();

// Supplies the prefix for file lines (frame number and game time); set by the main loop.
void setClock(std::function<std::string()> clock);

// A key that is logged once per process only ("unknown operation X" warnings).
void warnOnce(const std::string& key, std::string_view text);

}  // namespace engine::log
