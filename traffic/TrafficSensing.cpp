#include "traffic/TrafficSensing.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include <omp.h>

#include "platform/core/World.h"
#include "traffic/AIVehicle.h"

namespace {
struct Batch {
    std::vector<AIVehicle*> vehicles;
    long long frame = -1;
};
// By world: tests and tools may run several worlds one after another. Vehicles leave in their
// destructor at the latest, so a list never outlives its members.
std::unordered_map<engine::World*, Batch>& batches() {
    static std::unordered_map<engine::World*, Batch> all;
    return all;
}
std::atomic<long long> g_rays{0};
bool g_parallel = true;
bool g_profiling = false;
double g_driverSeconds = 0.0;
}  // namespace

void TrafficSensing::join(AIVehicle& vehicle) {
    auto& list = batches()[&vehicle.world()].vehicles;
    if (std::find(list.begin(), list.end(), &vehicle) == list.end()) list.push_back(&vehicle);
}

void TrafficSensing::leave(AIVehicle& vehicle) {
    for (auto it = batches().begin(); it != batches().end();) {
        auto& list = it->second.vehicles;
        list.erase(std::remove(list.begin(), list.end(), &vehicle), list.end());
        it = list.empty() ? batches().erase(it) : std::next(it);
    }
}

void TrafficSensing::prepare(engine::World& world, long long frame) {
    auto found = batches().find(&world);
    if (found == batches().end() || found->second.frame == frame) return;
    Batch& batch = found->second;
    batch.frame = frame;
    std::vector<AIVehicle*> ready;
    ready.reserve(batch.vehicles.size());
    for (AIVehicle* v : batch.vehicles)
        if (v->sensingReady()) ready.push_back(v);
    const int n = static_cast<int>(ready.size());
    if (n == 0) return;
    // The first ray of a world may set up its physics: keep that on this thread.
    ready[0]->castRays(ready[0]->sensed(), frame);
    const int threads = g_parallel ? threadsFor(n) : 1;
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1)
    for (int i = 1; i < n; ++i) ready[static_cast<size_t>(i)]->castRays(ready[static_cast<size_t>(i)]->sensed(), frame);
}

int TrafficSensing::threadsFor(int vehicles) {
    // Enough vehicles per thread to pay for waking it, and never more threads than a frame can
    // use well on a busy machine.
    return std::clamp(vehicles / kParallelFrom, 1, std::min(omp_get_max_threads(), kMaxThreads));
}

long long TrafficSensing::raysCast() { return g_rays.load(std::memory_order_relaxed); }
void TrafficSensing::countRays(long long n) { g_rays.fetch_add(n, std::memory_order_relaxed); }
void TrafficSensing::setParallel(bool on) { g_parallel = on; }

void TrafficSensing::setProfiling(bool on) { g_profiling = on; }
bool TrafficSensing::profiling() { return g_profiling; }
double TrafficSensing::driverSeconds() { return g_driverSeconds; }
void TrafficSensing::addDriverSeconds(double s) { g_driverSeconds += s; }
