// platform/core/Workers.h — how many threads the engine's parallel jobs run on.
//
// Every parallel job (the physics' look at its colliders, the traffic's batch of sensing rays)
// runs on the same number of threads, or on the calling thread alone when it is too small to
// split. OpenMP keeps its worker threads between jobs only while the team stays the same size:
// a job on fewer threads than the one before ends the spare threads, and the next bigger job
// starts them again, which costs far more than a small job's work.
#pragma once

namespace engine::workers {

inline constexpr int kMaxTeam = 8;  // more threads than a frame's jobs can use well

// The threads of every parallel job: the machine's (OMP_NUM_THREADS or the cores this process
// may run on), at most kMaxTeam.
int teamSize();
// teamSize() when `items` give at least two threads `perThread` items each, else 1.
int threadsFor(int items, int perThread);

}  // namespace engine::workers
