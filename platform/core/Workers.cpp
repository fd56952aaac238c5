#include "platform/core/Workers.h"

#include <algorithm>

#include <omp.h>

namespace engine::workers {

int teamSize() { return std::clamp(omp_get_max_threads(), 1, kMaxTeam); }

int threadsFor(int items, int perThread) { return perThread > 0 && items / perThread >= 2 ? teamSize() : 1; }

}  // namespace engine::workers
