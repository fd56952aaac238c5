// The worker team: every item of a job done exactly once whatever the team, the calling thread
// always among the workers, and a team no larger than the cores that are free.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Workers.h"

namespace engine::workers {
namespace {

class Workers : public ::testing::Test {
protected:
    void TearDown() override { setTeamSize(0); }
};

TEST_F(Workers, TheTeamIsTheFreeCoresAndTheCallerAtMostTheCap) {
    struct Case {
        int cores, runnable, cap, team;
    };
    const Case cases[] = {
        {15, 1, 8, 8},    // an idle machine: only the asking thread runs
        {15, 10, 8, 6},   // nine others running: six cores free, the caller's among them
        {15, 15, 8, 1},   // every core busy: the calling thread alone
        {15, 40, 8, 1},   // far more work than cores
        {4, 2, 8, 3},     {4, 1, 2, 2}, {1, 1, 8, 1},
        {8, -1, 8, 8},    // the load could not be read: the cap
        {2, -1, 8, 2},    {6, 0, 8, 6},  // a reading of none running counts the caller anyway
    };
    for (const Case& c : cases)
        EXPECT_EQ(teamFor(c.cores, c.runnable, c.cap), c.team) << c.cores << " cores, " << c.runnable << " runnable";
}

TEST_F(Workers, RunnableTasksAreReadFromTheLoadLine) {
    struct Case {
        const char* text;
        int runnable;
    };
    const Case cases[] = {
        {"0.52 0.58 0.59 3/467 12345\n", 3}, {"27.09 16.60 8.55 30/399 19448", 30}, {"1 2 3 0/5 6", 0},
        {"", -1},  {"no load here", -1},     {"1 2 3 x/5 6", -1},                     {"1 2 3 -4/5 6", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(runnableIn(c.text), c.runnable) << '"' << c.text << '"';
}

TEST_F(Workers, AFixedTeamSizesEveryJob) {
    setTeamSize(4);
    EXPECT_EQ(teamSize(), 4);
    struct Case {
        int items, perThread, threads;
    };
    const Case cases[] = {{0, 48, 1}, {95, 48, 1}, {96, 48, 2}, {150, 48, 3}, {10000, 48, 4}, {500, 0, 1}};
    for (const Case& c : cases) EXPECT_EQ(threadsFor(c.items, c.perThread), c.threads) << c.items << " items";
    setTeamSize(0);
    EXPECT_GE(teamSize(), 1);
    EXPECT_LE(teamSize(), kMaxTeam);
}

// Many jobs in a row, so that a worker waking late meets a job other than the one it was
// woken for: it may only ever take a piece of the job that is open.
TEST_F(Workers, EveryItemIsDoneExactlyOnceWhateverTheTeam) {
    struct Case {
        int items, threads;
    };
    const Case cases[] = {{0, 4}, {1, 4}, {2, 8}, {7, 4}, {100, 1}, {1000, 8}, {5000, 3}, {20000, 8}};
    setTeamSize(kMaxTeam);
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> done(static_cast<size_t>(c.items));
        for (int round = 0; round < 50; ++round)
            parallelFor(c.items, c.threads, [&](int begin, int end) {
                ASSERT_LE(0, begin);
                ASSERT_LE(begin, end);
                ASSERT_LE(end, c.items);
                for (int i = begin; i < end; ++i) done[static_cast<size_t>(i)].fetch_add(1);
            });
        for (int i = 0; i < c.items; ++i)
            ASSERT_EQ(done[static_cast<size_t>(i)].load(), 50) << c.items << " items on " << c.threads << ", item " << i;
    }
}

TEST_F(Workers, AlongsideRunsTheCallersWorkOnItsThreadAndEveryItemOnce) {
    for (const int threads : {1, 2, 8}) {
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::atomic<int>> done(3000);
        int mine = 0;
        std::thread::id ranOn;
        alongside(
            [&] {
                ++mine;
                ranOn = std::this_thread::get_id();
            },
            3000, threads,
            [&](int begin, int end) {
                for (int i = begin; i < end; ++i) done[static_cast<size_t>(i)].fetch_add(1);
            });
        EXPECT_EQ(mine, 1) << threads;
        EXPECT_EQ(ranOn, caller) << threads;
        for (auto& d : done) ASSERT_EQ(d.load(), 1) << threads;
    }
}

TEST_F(Workers, AJobInsideAJobOrOnAnotherThreadMeanwhileStillFinishes) {
    std::atomic<int> inner{0};
    parallelFor(16, 8, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            parallelFor(100, 8, [&](int b, int e) { inner.fetch_add(e - b); });  // on that thread
    });
    EXPECT_EQ(inner.load(), 1600);

    // Two threads asking at once: one gets the team, the other does its job alone.
    std::atomic<long long> sums[2] = {0, 0};
    auto job = [&](int k) {
        for (int round = 0; round < 200; ++round)
            parallelFor(1000, 8, [&](int begin, int end) {
                long long s = 0;
                for (int i = begin; i < end; ++i) s += i;
                sums[k].fetch_add(s);
            });
    };
    std::thread other(job, 1);
    job(0);
    other.join();
    EXPECT_EQ(sums[0].load(), 200LL * 999 * 1000 / 2);
    EXPECT_EQ(sums[1].load(), 200LL * 999 * 1000 / 2);
}

}  // namespace
}  // namespace engine::workers
