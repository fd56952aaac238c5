/*
 * Sends each message to a bounded in-memory capture, to standard output when the echo is on, and
 * to the open log files. All of this sits in one State, built on first use and guarded by one
 * mutex. Readers can take capturedCount() as a bookmark and later pass it to capturedSince(); the
 * index keeps its meaning when old lines are dropped or cleared.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <memory>
#include <mutex>
#include <set>

namespace engine::log {
namespace {

// The captured lines, kept in blocks of text: a line logged while a scene is built would
// otherwise be a small allocation of its own in the middle of the scene's memory, and the
// thousands kept over a session would hold pages of every replaced scene.
class Capture {
public:
    void add(Level level, std::string_view text) {
        if (blocks_.empty() || blocks_.back().lines.size() >= kLinesPerBlock) {
            blocks_.emplace_back();
            blocks_.back().text.reserve(kBlockBytes);
            blocks_.back().lines.reserve(kLinesPerBlock);
            if (blocks_.size() > kBlocks) {
                dropped_ += blocks_.front().lines.size();
                blocks_.pop_front();
            }
        }
        Block& b = blocks_.back();
        // The text's current size is read before the append, so it is where this line will begin.
        // Offsets stay valid even if the string outgrows its reserve and moves.
        b.lines.push_back({level, b.text.size(), text.size()});
        b.text.append(text);
    }
    size_t dropped() const { return dropped_; }
    size_t size() const {
        size_t n = 0;
        for (const Block& b : blocks_) n += b.lines.size();
        return n;
    }
    // Lines from `from` on, counted from the oldest kept.
    std::vector<Line> since(size_t from) const {
        std::vector<Line> out;
        for (const Block& b : blocks_) {
            // Whole blocks before the start are skipped: with full blocks, from = 1500 passes the
            // first, starts at entry 500 of the second and takes later blocks from 0. A start past
            // the end gives an empty list.
            if (from >= b.lines.size()) {
                from -= b.lines.size();
                continue;
            }
            for (size_t i = from; i < b.lines.size(); ++i)
                out.push_back({b.lines[i].level, b.text.substr(b.lines[i].begin, b.lines[i].length)});
            from = 0;
        }
        return out;
    }
    void clear() {
        // Cleared lines count as dropped, so the total never falls and a bookmark taken earlier
        // still works.
        dropped_ += size();
        blocks_.clear();
    }

private:
    // Some 2 MB: a session of hours keeps no more than one of minutes.
    static constexpr size_t kLinesPerBlock = 1000;
    static constexpr size_t kBlocks = 20;
    static constexpr size_t kBlockBytes = 64 * 1024;
    struct Entry {
        Level level;
        size_t begin, length;
    };
    struct Block {
        std::string text;
        std::vector<Entry> lines;
    };
    std::deque<Block> blocks_;
    size_t dropped_ = 0;
};

struct State {
    std::mutex mutex;
    Capture capture;
    std::vector<std::shared_ptr<spdlog::logger>> files;
    std::shared_ptr<spdlog::logger> out;
    bool echo = true;
    std::function<std::string()> clock;
    std::set<std::string> onceKeys;

    State() {
        auto sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
        out = std::make_shared<spdlog::logger>("stdout", sink);
        out->set_pattern("%v");
        out->flush_on(spdlog::level::info);
    }
};

State& state() {
    static State s;
    return s;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "info";
}

}  // namespace

void write(Level level, std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.capture.add(level, text);
    // The clock runs with the mutex held, and the mutex is not recursive, so a clock must not log
    // or call other functions here that lock.
    std::string prefix = s.clock ? s.clock() : std::string();
    if (s.echo) {
        if (level == Level::Info) {
            // The text is passed as an argument, not as the format, so braces in it print
            // unchanged. Warnings and errors also go out at spdlog's info level, with the severity
            // written as a word.
            s.out->info("{}", text);
        } else {
            s.out->info("{}: {}", levelName(level), text);
        }
    }
    for (auto& file : s.files) file->info("{}{}: {}", prefix, levelName(level), text);
}

void info(std::string_view text) { write(Level::Info, text); }
void warn(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

bool addFile(const std::string& path) {
    std::shared_ptr<spdlog::logger> logger;
    // The file is opened before the mutex is taken, because the failure path logs through error(),
    // which locks it.
    try {
        // The true argument empties an existing file on opening.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        logger = std::make_shared<spdlog::logger>("file:" + path, sink);
        logger->set_pattern("%v");
        logger->flush_on(spdlog::level::info);
    } catch (const std::exception& e) {
        error("cannot open log file " + path + ": " + e.what());
        return false;
    }
    std::lock_guard lock(state().mutex);
    state().files.push_back(std::move(logger));
    return true;
}

void closeFiles() {
    std::lock_guard lock(state().mutex);
    for (auto& file : state().files) file->flush();
    state().files.clear();
}

void setEchoToStdout(bool on) {
    std::lock_guard lock(state().mutex);
    state().echo = on;
}

std::vector<Line> captured() {
    std::lock_guard lock(state().mutex);
    return state().capture.since(0);
}

size_t capturedCount() {
    std::lock_guard lock(state().mutex);
    return state().capture.dropped() + state().capture.size();
}

std::vector<Line> capturedSince(size_t from) {
    std::lock_guard lock(state().mutex);
    const Capture& c = state().capture;
    // Converts an index over all lines into one over the kept lines: with 1000 dropped, 1200
    // becomes 200, and 300 becomes 0, the oldest line still held.
    return c.since(from > c.dropped() ? from - c.dropped() : 0);
}

void clearCaptured() {
    std::lock_guard lock(state().mutex);
    state().capture.clear();
}

void setClock(std::function<std::string()> clock) {
    std::lock_guard lock(state().mutex);
    state().clock = std::move(clock);
}

void warnOnce(const std::string& key, std::string_view text) {
    {
        std::lock_guard lock(state().mutex);
        // insert() reports false for a key already present. The inner scope must end before
        // warn(), which locks the same mutex and would otherwise deadlock.
        if (!state().onceKeys.insert(key).second) return;
    }
    warn(text);
}

}  // namespace engine::log
