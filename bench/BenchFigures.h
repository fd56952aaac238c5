// bench/BenchFigures.h — the small measuring helpers the benchmarks share: the median of a run,
// processor time of this thread or of the whole process, and the offscreen presenter that the
// drawing benchmarks open before loading their scene.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/Program.h"
#include "platform/presenter/GamePresenter.h"

namespace bench {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Processor time in ms: what the work costs, whatever else the machine runs.
inline double clockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
// This thread's (with OMP_NUM_THREADS=1 the whole simulation runs on it).
inline double threadCpuMs() { return clockMs(CLOCK_THREAD_CPUTIME_ID); }
// Every thread of the process (a software rasteriser's threads included).
inline double processCpuMs() { return clockMs(CLOCK_PROCESS_CPUTIME_ID); }

// Opens the presenter offscreen with the program's default options; says why on failure.
inline bool openOffscreen(engine::GamePresenter& presenter) {
    engine::Options options;
    std::string error;
    if (presenter.open(options, error)) return true;
    std::fprintf(stderr, "cannot open the offscreen presenter: %s\n", error.c_str());
    return false;
}

}  // namespace bench
