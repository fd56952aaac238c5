/*
 * Keeps one list of vehicles per world and casts their rays together once a frame. Vehicles enter
 * through join() and go through leave(); prepare() collects those with a ray point, has castRays()
 * run on them in ranges, and adds the count to a total. That total and the timing sums are shared
 * by all worlds.
 */
#include "traffic/TrafficSensing.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <utility>

#include "platform/core/Workers.h"
#include "platform/core/World.h"
#include "traffic/AIVehicle.h"

namespace {
struct Batch {
    std::vector<AIVehicle*> vehicles;
    // This frame's casters and their ray points, kept to spare an allocation a frame.
    std::vector<std::pair<AIVehicle*, engine::Transform*>> ready;
    // Starting at -1 lets frame 0 pass the check in prepare().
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
long long g_profiledFrames = 0;
long long g_lastProfiled = -1;
double g_driverSeconds = 0.0;
double g_batchSeconds = 0.0;
}  // namespace

void TrafficSensing::join(AIVehicle& vehicle) {
    auto& list = batches()[&vehicle.world()].vehicles;
    if (std::find(list.begin(), list.end(), &vehicle) == list.end()) list.push_back(&vehicle);
}

// Searches the lists of all worlds without asking the vehicle for its own, and drops a world's
// entry once its list is empty. erase() supplies the next iterator because the erased one is no
// longer valid.
void TrafficSensing::leave(AIVehicle& vehicle) {
    for (auto it = batches().begin(); it != batches().end();) {
        auto& list = it->second.vehicles;
        list.erase(std::remove(list.begin(), list.end(), &vehicle), list.end());
        it = list.empty() ? batches().erase(it) : std::next(it);
    }
}

void TrafficSensing::prepare(engine::World& world, long long frame) {
    auto found = batches().find(&world);
    // One batch per world and frame: a vehicle joining after it was cast has to wait for a later
    // frame's batch.
    if (found == batches().end() || found->second.frame == frame) return;
    Batch& batch = found->second;
    batch.frame = frame;
    auto& ready = batch.ready;
    ready.clear();
    for (AIVehicle* v : batch.vehicles)
        if (engine::Transform* point = v->sensingPoint()) ready.emplace_back(v, point);
    const int n = static_cast<int>(ready.size());
    if (n == 0) return;
    const bool timed = profiling(frame);
    const auto begin = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    // The world's physics looked up once for the whole batch, here on the calling thread.
    const engine::RayCaster rays(world);
    const int threads = g_parallel ? threadsFor(n) : 1;
    std::atomic<long long> cast{0};
    // The parameter `begin` hides the start time of the same name, which is read again after the
    // loop.
    engine::workers::parallelFor(n, threads, [&](int begin, int end) {
        // Summed locally and added once per range, so threads do not contend for `cast` at every
        // vehicle.
        long long mine = 0;
        for (int i = begin; i < end; ++i) {
            auto [v, point] = ready[static_cast<size_t>(i)];
            mine += v->castRays(*point, v->sensed(), frame, rays);
        }
        cast.fetch_add(mine, std::memory_order_relaxed);
    });
    countRays(cast.load(std::memory_order_relaxed));
    if (timed) g_batchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

int TrafficSensing::threadsFor(int vehicles) { return engine::workers::threadsFor(vehicles, kParallelFrom); }

long long TrafficSensing::raysCast() { return g_rays.load(std::memory_order_relaxed); }
void TrafficSensing::countRays(long long n) { g_rays.fetch_add(n, std::memory_order_relaxed); }
void TrafficSensing::setParallel(bool on) { g_parallel = on; }

// Only the flag changes: frames and seconds gathered so far stay in the totals.
void TrafficSensing::setProfiling(bool on) { g_profiling = on; }

bool TrafficSensing::profiling(long long frame) {
    if (!g_profiling || frame % kProfileEvery != 0) return false;
    // Several calls may ask about the same frame, yet it counts once: calls for frames 0, 0, 8 and
    // 8 add 2.
    if (frame != g_lastProfiled) {
        g_lastProfiled = frame;
        ++g_profiledFrames;
    }
    return true;
}

long long TrafficSensing::profiledFrames() { return g_profiledFrames; }
double TrafficSensing::driverSeconds() { return g_driverSeconds; }
void TrafficSensing::addDriverSeconds(double s) { g_driverSeconds += s; }
double TrafficSensing::batchSeconds() { return g_batchSeconds; }
