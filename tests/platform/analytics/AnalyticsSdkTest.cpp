// The analytics service: events become JSON lines in the events file, written off the frame
// but all there after a flush or close; the dependency check completes on a worker thread.
#include "platform/analytics/AnalyticsSdk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <thread>

#include "tests/platform/core/CoreFixture.h"

namespace engine::test {
namespace {

// The service is one instance for the whole process, so whatever a test leaves open or forced
// would reach the next one. TearDown therefore closes the file and lifts any forced status, while
// file points below the fixture's root.
class AnalyticsSdkTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        file = root / "analytics.jsonl";
    }
    void TearDown() override {
        // Closing comes before the base tear-down, so that nothing is still being written below
        // root when the fixture finishes.
        sdk.close();
        sdk.forceStatus(std::nullopt);
        CoreFixture::TearDown();
    }
    // Reads the file anew on each call. A file that does not exist gives an empty list, because
    // the first getline fails.
    std::vector<std::string> fileLines() const {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Runs a check and waits for it; the status and whether it completed off this thread.
    std::pair<DependencyStatus, bool> check() {
        std::optional<DependencyStatus> got;
        std::thread::id where;
        // The callback writes to this function's locals from another thread. waitForChecks must
        // therefore come before they are read and before the function returns.
        sdk.checkAndFixDependenciesAsync([&](DependencyStatus s) {
            got = s;
            where = std::this_thread::get_id();
        });
        sdk.waitForChecks();
        EXPECT_TRUE(got.has_value());
        // The second value compares the callback's thread with this one. The fallback status only
        // fills the gap after the expectation above has already failed.
        return {got.value_or(DependencyStatus::UnavailableOther), where != std::this_thread::get_id()};
    }

    AnalyticsSdk& sdk = AnalyticsSdk::instance();
    std::filesystem::path file;
};

TEST_F(AnalyticsSdkTest, EveryEventIsOneJsonLineOnceFlushed) {
    std::string error;
    ASSERT_TRUE(sdk.open(file, error)) << error;
    // Moves the clock off zero, so a game_time that was never filled in would not pass by
    // accident.
    frames(30);
    const double at = world->clock().gameTime;
    sdk.logEvent("Splash");
    frames(60);
    sdk.logEvent("Main Menu");
    sdk.flush();
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    // ordered_json keeps the keys in the order they were written. Plain json sorts them, which
    // would give game_time, name, wall_time and hide the real order.
    const auto first = nlohmann::ordered_json::parse(lines[0]);
    std::vector<std::string> keys;
    for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"game_time", "wall_time", "name"}));
    EXPECT_EQ(first["name"], "Splash");
    EXPECT_DOUBLE_EQ(first["game_time"].get<double>(), at);
    EXPECT_TRUE(std::regex_match(first["wall_time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << first["wall_time"];
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["name"], "Main Menu");
    // 60 frames are one second of game time; the tolerance allows for rounding in the summed frame
    // steps.
    EXPECT_NEAR(second["game_time"].get<double>(), at + 1.0, 1e-6);
}

TEST_F(AnalyticsSdkTest, AnyNameMakesValidJson) {
    // The name with a zero byte is built with an explicit length of 8; from the bare literal it
    // would end after "nul".
    const std::string names[] = {
        "Level 0 Start", "say \"hi\"", "back\\slash", "line\nbreak", std::string("nul\0byte", 8), "tab\tbell\a",
        "Ünïcødé 🚗", "",
    };
    for (const auto& name : names) {
        const auto line = AnalyticsSdk::eventLine(name, 1.5, std::chrono::system_clock::now());
        // The file holds one event per line, so a raw line break inside a name would split its
        // record in two. It has to be escaped.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        auto parsed = nlohmann::json::parse(line);  // throws (fails the test) when invalid
        EXPECT_EQ(parsed["name"].get<std::string>(), name);
        EXPECT_EQ(parsed["game_time"].get<double>(), 1.5);
    }
    // Bytes that are not text become replacement characters rather than a broken line.
    const auto line = AnalyticsSdk::eventLine("bad \xff\xfe bytes", 0.0, std::chrono::system_clock::now());
    // The bytes ff and fe never occur in valid UTF-8, and a strict JSON writer would throw on
    // them.
    EXPECT_NO_THROW(nlohmann::json::parse(line)) << line;
}

TEST_F(AnalyticsSdkTest, CloseWritesEverythingQueued) {
    std::string error;
    ASSERT_TRUE(sdk.open(file, error)) << error;
    // Enough events to leave a queue behind. There is no flush, so close itself has to drain it,
    // and the last line shows that the order held.
    for (int i = 0; i < 5000; ++i) sdk.logEvent("event " + std::to_string(i));
    sdk.close();
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(nlohmann::json::parse(lines.back())["name"], "event 4999");
    // After closing, events are remembered but the file is left alone.
    sdk.logEvent("late");
    EXPECT_EQ(fileLines().size(), 5000u);
    EXPECT_EQ(sdk.sentEvents().back(), "late");
}

TEST_F(AnalyticsSdkTest, ReopeningAppendsToTheFile) {
    std::string error;
    ASSERT_TRUE(sdk.open(file, error)) << error;
    sdk.logEvent("first run");
    sdk.close();
    // Opening the same path again must keep what is there; truncating would leave only the second
    // line.
    ASSERT_TRUE(sdk.open(file, error)) << error;
    sdk.logEvent("second run");
    sdk.flush();
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "first run");
}

TEST_F(AnalyticsSdkTest, SentEventsCountFromAnyPoint) {
    // The list is shared by the whole process and may already hold events from other tests, so
    // positions are taken relative to this count.
    const size_t before = sdk.sentCount();
    sdk.logEvent("a");
    sdk.logEvent("b");
    EXPECT_EQ(sdk.sentCount(), before + 2);
    EXPECT_EQ(sdk.sentSince(before), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sdk.sentSince(before + 1), std::vector<std::string>{"b"});
    // A starting point equal to the count is allowed and gives an empty list.
    EXPECT_TRUE(sdk.sentSince(before + 2).empty());
}

TEST_F(AnalyticsSdkTest, CheckCompletesOnAWorkerThread) {
    std::string error;
    ASSERT_TRUE(sdk.open(file, error)) << error;
    const auto [status, offThread] = check();
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_TRUE(offThread);
    EXPECT_TRUE(sdk.defaultInstance());
}

TEST_F(AnalyticsSdkTest, ForcedFailuresAreWhatTheCheckReports) {
    const DependencyStatus failures[] = {DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableMissing,
                                         DependencyStatus::UnavailableUpdaterequired, DependencyStatus::UnavailableOther};
    for (DependencyStatus f : failures) {
        sdk.forceStatus(f);
        EXPECT_EQ(check().first, f) << dependencyStatusName(f);
    }
    // Clearing the forced value brings the real check back; it does not leave the last failure in
    // place.
    sdk.forceStatus(std::nullopt);
    EXPECT_EQ(check().first, DependencyStatus::Available);
}

TEST_F(AnalyticsSdkTest, CheckMakesAMissingDirectoryAndThenEventsAreSaved) {
    file = root / "not" / "yet" / "analytics.jsonl";
    std::string error;
    // Opening fails because the directories are missing, but the path is remembered: the check
    // creates them, and the event below reaches the file without a second call to open.
    EXPECT_FALSE(sdk.open(file, error));
    EXPECT_NE(error.find("analytics.jsonl"), std::string::npos) << error;
    EXPECT_EQ(check().first, DependencyStatus::Available);
    sdk.logEvent("after the fix");
    sdk.flush();
    EXPECT_EQ(fileLines().size(), 1u);
}

TEST_F(AnalyticsSdkTest, CheckFailsWhereNoDirectoryCanBeMade) {
    // A regular file stands where a directory is needed, so the check cannot create one and
    // reports a permission problem.
    writeFile("plain-file", "not a directory");
    file = root / "plain-file" / "analytics.jsonl";
    std::string error;
    EXPECT_FALSE(sdk.open(file, error));
    EXPECT_EQ(check().first, DependencyStatus::UnavailablePermission);
    sdk.logEvent("still sent");  // remembered, nothing breaks
    EXPECT_EQ(sdk.sentEvents().back(), "still sent");
}

TEST_F(AnalyticsSdkTest, StatusNamesReadBack) {
    // Relies on the values running from 0 without gaps and on UnavailableOther being the last. A
    // status added after it would not be tested.
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
        const auto s = static_cast<DependencyStatus>(i);
        EXPECT_EQ(parseDependencyStatus(dependencyStatusName(s)), s);
    }
    // Matching is case-sensitive, and an unknown name gives an empty result instead of some
    // default status.
    EXPECT_FALSE(parseDependencyStatus("available"));
    EXPECT_FALSE(parseDependencyStatus(""));
}

}  // namespace
}  // namespace engine::test
