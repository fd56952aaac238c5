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

struct State {
    std::mutex mutex;
    // The capture keeps the latest lines only (a long soak logs a lot); indices stay absolute.
    // Some 2 MB: a session of hours keeps no more than one of minutes.
    static constexpr size_t kKeep = 20000;
    std::deque<Line> lines;
    size_t dropped = 0;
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
    s.lines.push_back({level, std::string(text)});
    if (s.lines.size() > State::kKeep) {
        s.lines.pop_front();
        ++s.dropped;
    }
    std::string prefix = s.clock ? s.clock() : std::string();
    if (s.echo) {
        if (level == Level::Info) {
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
    try {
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
    return {state().lines.begin(), state().lines.end()};
}

size_t capturedCount() {
    std::lock_guard lock(state().mutex);
    return state().dropped + state().lines.size();
}

std::vector<Line> capturedSince(size_t from) {
    std::lock_guard lock(state().mutex);
    const auto& lines = state().lines;
    const size_t first = from > state().dropped ? from - state().dropped : 0;
    if (first >= lines.size()) return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
}

void clearCaptured() {
    std::lock_guard lock(state().mutex);
    state().dropped += state().lines.size();
    state().lines.clear();
}

void setClock(std::function<std::string()> clock) {
    std::lock_guard lock(state().mutex);
    state().clock = std::move(clock);
}

void warnOnce(const std::string& key, std::string_view text) {
    {
        std::lock_guard lock(state().mutex);
        if (!state().onceKeys.insert(key).second) return;
    }
    warn(text);
}

}  // namespace engine::log
