// traffic/TrafficSensing.h — casts the sensing rays of every computer-driven vehicle of a world
// in one batch, spread over worker threads, before the first vehicle of the frame reacts.
//
// The rays only read the physics world, which does not change between physics steps, and the
// ray point of each vehicle; so each vehicle's reactions, made later in its own update in the
// usual order, see exactly what rays cast there would have seen. A vehicle whose ray point was
// moved in between casts its rays again itself.
#pragma once

#include <chrono>
#include <vector>

class AIVehicle;

namespace engine {
class World;
}

class TrafficSensing {
public:
    // Vehicles per worker thread: below twice this the batch runs on the calling thread, else
    // on the engine's worker team (platform/core/Workers.h).
    static constexpr int kParallelFrom = 48;
    // Threads used for a batch of this many vehicles (1 = the calling thread alone).
    static int threadsFor(int vehicles);

    static void join(AIVehicle& vehicle);
    static void leave(AIVehicle& vehicle);
    // Called by each vehicle at the start of its sensing: the first call of a frame casts the
    // rays of every vehicle of the world.
    static void prepare(engine::World& world, long long frame);

    // Counters for the benchmark: rays cast since start, on this process.
    static long long raysCast();
    static void countRays(long long n);
    // Worker threads may be switched off (benchmark baseline, tests of equality).
    static void setParallel(bool on);

    // Time spent in drivers' updates, measured only while profiling is on (the benchmark), in
    // one frame out of kProfileEvery: the clock reads around every driver's update would
    // otherwise weigh on the frames measured. Per frame: seconds / profiledFrames().
    static constexpr int kProfileEvery = 8;
    static void setProfiling(bool on);
    static bool profiling(long long frame);
    static long long profiledFrames();
    static double driverSeconds();
    static void addDriverSeconds(double s);
    // The part of driverSeconds() spent casting the batches.
    static double batchSeconds();

    // Adds the time of its own life to driverSeconds() in the frames profiled.
    class Timed {
    public:
        explicit Timed(long long frame) : on_(profiling(frame)) {
            if (on_) start_ = std::chrono::steady_clock::now();
        }
        ~Timed() {
            if (on_) addDriverSeconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
        }
        Timed(const Timed&) = delete;
        Timed& operator=(const Timed&) = delete;

    private:
        bool on_;
        std::chrono::steady_clock::time_point start_;
    };
};
