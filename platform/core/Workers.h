// platform/core/Workers.h — the engine's worker threads and the jobs split over them.
//
// Parallel jobs (the physics' look at its colliders, the traffic's batch of sensing rays) are
// split into chunks that the calling thread and up to teamSize() − 1 workers take in turn from
// one counter. The caller always works too, and a job is over when its chunks are done, not
// when every worker has turned up: a worker that the machine does not run in time (a phone
// always has other work) finds nothing left and goes back to sleep, so no job waits for it.
// Idle workers sleep (no spinning that would take a core from the game or from anyone else).
//
// The team follows the cores actually free: the cores this process may run on, less the other
// runnable tasks of the machine, looked at about twice a second. On a machine whose every core
// is busy a job runs on the calling thread alone, which is never slower than serial.
// Results must not depend on the team: a job's items are independent of each other.
#pragma once

#include <functional>
#include <string_view>

namespace engine::workers {

inline constexpr int kMaxTeam = 8;  // more threads than a frame's jobs can use well

// The threads a job may use now, the calling thread included: at most kMaxTeam and the
// cores this process may run on (OMP_NUM_THREADS, when set, caps it too), and no more than
// one plus the cores that nothing else runs on.
int teamSize();
// How many threads `items` are worth at `perThread` items each (1 when fewer than two
// threads' worth), at most teamSize().
int threadsFor(int items, int perThread);
// A fixed team regardless of the machine's load (tests that must take the parallel path);
// 0 goes back to following the free cores.
void setTeamSize(int threads);

// Calls fn(begin, end) over [0, items) in chunks, on at most `threads` threads (the calling
// thread among them), and returns when every item is done. With one thread, fewer than two
// items, or when called from inside a job, it runs on the calling thread alone.
void parallelFor(int items, int threads, const std::function<void(int begin, int end)>& fn);
// Runs `mine` on the calling thread while up to `threads` − 1 workers share [0, items) of
// `theirs`; then the calling thread helps with what is left. Returns when both are done.
void alongside(const std::function<void()>& mine, int items, int threads,
               const std::function<void(int begin, int end)>& theirs);

// The sizing rule, given the facts: cores this process may run on, runnable tasks of the
// machine (this thread included) and the cap.
int teamFor(int cores, int runnable, int cap);
// The machine's runnable tasks from the text of /proc/stat ("procs_running N"); -1 if absent.
int runnableIn(std::string_view procStat);

}  // namespace engine::workers
