/*
 * Logs named events as JSON lines through an AnalyticsWriter, keeps the latest names in memory,
 * and runs the dependency check on threads of its own where the platform has them. mutex_ guards
 * the path, the forced status, the list of check threads and the remembered names; the writer has
 * its own lock. open() stores the path, which a later check uses to retry an open that failed.
 */
#include "platform/analytics/AnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

AnalyticsSdk& AnalyticsSdk::instance() {
    static AnalyticsSdk sdk;
    return sdk;
}

AnalyticsSdk::~AnalyticsSdk() {
    // Quietly: this runs at process exit, when the log may be gone already.
    std::vector<std::thread> checks;
    {
        std::lock_guard lock(mutex_);
        checks.swap(checks_);
    }
    for (auto& t : checks)
        if (t.joinable()) t.join();
    writer_.close();
}

bool AnalyticsSdk::open(const std::filesystem::path& file, std::string& error) {
    {
        // The path is stored even if the open below fails, since runCheck() needs it to make the
        // directory and retry.
        std::lock_guard lock(mutex_);
        file_ = file;
    }
    return writer_.open(file, error);
}

std::filesystem::path AnalyticsSdk::file() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void AnalyticsSdk::flush() { writer_.flush(); }

void AnalyticsSdk::close() {
    // A check still running could open the writer again after it was closed, so the checks finish
    // first. With the path cleared, later unforced checks answer Available without touching a
    // file.
    waitForChecks();
    writer_.close();
    std::lock_guard lock(mutex_);
    file_.clear();
}

void AnalyticsSdk::forceStatus(std::optional<DependencyStatus> status) {
    std::lock_guard lock(mutex_);
    forced_ = status;
}

DependencyStatus AnalyticsSdk::runCheck() {
    std::filesystem::path file;
    {
        std::lock_guard lock(mutex_);
        if (forced_) return *forced_;
        file = file_;
    }
    // With no path there is nothing to open, so that counts as Available too.
    if (file.empty() || writer_.isOpen()) return DependencyStatus::Available;
    // The events file could not be opened: make its directory and try again.
    std::error_code ec;
    // create_directories returns false for a directory that exists already, so success is judged
    // by ec.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!ec && writer_.open(file, error)) return DependencyStatus::Available;
    return DependencyStatus::UnavailablePermission;
}

void AnalyticsSdk::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads in this page: the check (a file open) runs here, its answer before we return.
    const DependencyStatus status = runCheck();
    if (completion) completion(status);
    return;
#endif
    std::lock_guard lock(mutex_);
    checks_.emplace_back([this, completion = std::move(completion)] {
        const DependencyStatus status = runCheck();
        if (completion) completion(status);
    });
}

void AnalyticsSdk::waitForChecks() {
    std::vector<std::thread> checks;
    {
        std::lock_guard lock(mutex_);
        // The threads are joined outside the lock because runCheck() takes mutex_ itself; joining
        // with it held would deadlock.
        checks.swap(checks_);
    }
    for (auto& t : checks)
        if (t.joinable()) t.join();
}

AnalyticsApp AnalyticsSdk::defaultInstance() const { return AnalyticsApp{"[DEFAULT]"}; }

std::string AnalyticsSdk::eventLine(std::string_view name, double gameTime, std::chrono::system_clock::time_point wallTime) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(wallTime.time_since_epoch()).count();
    // 1500 ms after the epoch gives second 1 and remainder 500, written as
    // 1970-01-01T00:00:01.500Z.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char wall[96];
    std::snprintf(wall, sizeof wall, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    // ordered_json keeps the keys in the order they are set here; plain json would sort them by
    // name.
    nlohmann::ordered_json line;
    line["game_time"] = gameTime;
    line["wall_time"] = wall;
    line["name"] = std::string(name);
    // Names that are not valid UTF-8 get replacement characters instead of breaking the line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSdk::logEvent(std::string_view name) {
    const World* world = World::current();
    const double gameTime = world ? world->clock().gameTime : 0.0;
    writer_.post(eventLine(name, gameTime, std::chrono::system_clock::now()));
    std::lock_guard lock(mutex_);
    remembered_.emplace_back(name);
    ++sent_;
    // Event 10001 drops the oldest 5000 and leaves 5001, so the costly shift of the vector comes
    // once per 5000 events rather than at each one.
    if (remembered_.size() > kRemembered) remembered_.erase(remembered_.begin(), remembered_.begin() + kRemembered / 2);
}

std::vector<std::string> AnalyticsSdk::sentEvents() const {
    std::lock_guard lock(mutex_);
    return remembered_;
}

size_t AnalyticsSdk::sentCount() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::vector<std::string> AnalyticsSdk::sentSince(size_t from) const {
    std::lock_guard lock(mutex_);
    // With sent_ 10001 and 5001 names left, first is 5000: a smaller from starts there, and one at
    // or past sent_ gives an empty list.
    const size_t first = sent_ - remembered_.size();  // index of remembered_[0]
    std::vector<std::string> out;
    for (size_t i = std::max(from, first); i < sent_; ++i) out.push_back(remembered_[i - first]);
    return out;
}

void AnalyticsSdk::flushOnSceneChange(World& world) {
    world.addSceneUnloadHook([] { instance().flush(); });
}

}  // namespace engine
