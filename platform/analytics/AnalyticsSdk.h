// platform/analytics/AnalyticsSdk.h — the analytics service as the game sees it: a start-up
// dependency check, the default application handle, and events logged by name.
//
// Events go to one JSON line each in the events file (the program uses analytics.jsonl in the
// data directory):  {"game_time": 12.5, "wall_time": "2025-05-01T10:00:00.123Z", "name": "Splash"}
// A writer thread does the writing, so logging an event costs the frame only a queued line;
// flush() (the program calls it at every scene change) and close() (at a normal quit) wait
// until every event so far is in the file. Without an open file events are only remembered
// (sentEvents), as in unit tests.
//
// The dependency check runs on a worker thread and calls its completion handler there; it
// makes the events file's directory when it is missing (the "fix"). A failure can be forced
// for tests (--analytics-fail STATUS in the program).
// One per process. logEvent belongs to the main thread (it reads the game clock); everything
// else may be called from any thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/analytics/AnalyticsWriter.h"
#include "platform/analytics/DependencyStatus.h"

namespace engine {

class World;

// The service's application handle; empty until the service is available.
struct AnalyticsApp {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

class AnalyticsSdk {
public:
    static constexpr size_t kRemembered = 10000;

    static AnalyticsSdk& instance();
    ~AnalyticsSdk();

    // Where events are written from now on. False with the reason when the file cannot be
    // opened; events are then only remembered.
    bool open(const std::filesystem::path& file, std::string& error);
    std::filesystem::path file() const;
    void flush();
    // Waits for running checks, writes every event and closes the file; later events are only
    // remembered until the next open.
    void close();

    // The checks that start from now on end with this status (nullopt: the real outcome).
    void forceStatus(std::optional<DependencyStatus> status);
    // Checks (and fixes) the service's dependencies on a worker thread; `completion` runs on
    // that thread with the outcome.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion);
    // Waits until every check started so far has completed (tests, shutdown).
    void waitForChecks();
    AnalyticsApp defaultInstance() const;

    void logEvent(std::string_view name);
    // Names of events logged since the process started (the latest kRemembered), and the
    // count of all of them; `sentSince(n)` gives those after the first n.
    std::vector<std::string> sentEvents() const;
    size_t sentCount() const;
    std::vector<std::string> sentSince(size_t from) const;

    // The file line of one event (valid JSON whatever the name holds).
    static std::string eventLine(std::string_view name, double gameTime, std::chrono::system_clock::time_point wallTime);
    // Flushes the events at every scene change of this world.
    static void flushOnSceneChange(World& world);

private:
    AnalyticsSdk() = default;
    DependencyStatus runCheck();

    mutable std::mutex mutex_;
    AnalyticsWriter writer_;
    std::filesystem::path file_;
    std::optional<DependencyStatus> forced_;
    std::vector<std::thread> checks_;
    std::vector<std::string> remembered_;
    size_t sent_ = 0;
};

}  // namespace engine
