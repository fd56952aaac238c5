// bench/physics/PhysicsBench.cpp — how long a city's worth of physics takes.
//
// Prints: milliseconds per step for 200 ray-cast cars driving among 2000 static boxes, and
// microseconds per filtered ray cast among them, on one thread and on eight at once.
// Usage: physics_bench [steps] [rays]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicle.h"

using namespace engine::physics;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBoxes = 2000;
constexpr int kCars = 200;
constexpr int kSceneryLayer = 1;
constexpr int kIgnoredLayer = 7;  // masked out of the rays, like the AI's own trigger volumes

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct City {
    PhysicsWorld world;
    std::vector<RaycastVehicle*> cars;

    City() {
        ColliderDesc ground;
        // The shape takes half extents: 0.5 of half height centred at y = -0.5 puts the top of the
        // ground at y = 0, the level the boxes stand on.
        ground.shape = BoxShape{{600.0f, 0.5f, 600.0f}};
        ground.position = {0.0f, -0.5f, 0.0f};
        world.createCollider(nullptr, ground);
        // Blocks of scenery on a 10 m grid; the streets between them stay clear.
        for (int i = 0; i < kBoxes; ++i) {
            ColliderDesc box;
            // Fifty boxes to a row and forty rows. Box 1234 is column 34 of row 24, so x = 90 and
            // z = 40, and its centre lands at (95, 45) in the middle of its cell.
            const float x = float(i % 50) * 10.0f - 250.0f, z = float(i / 50) * 10.0f - 200.0f;
            box.shape = BoxShape{{2.0f + float(i % 3), 1.0f + float(i % 5), 2.0f}};
            // The height repeats the half height chosen above, so a box of any size rests on y =
            // 0. Change one and the other must follow.
            box.position = {x + 5.0f, 1.0f + float(i % 5), z + 5.0f};
            // Every tenth box is one the rays must skip, which makes the layer filter do real
            // work. Boxes at multiples of 50 are triggers as well, while box 25 is a trigger that
            // stays on the scenery layer.
            box.layer = (i % 10 == 0) ? kIgnoredLayer : kSceneryLayer;
            box.trigger = i % 25 == 0;
            world.createCollider(nullptr, box);
        }
        for (int i = 0; i < kCars; ++i) {
            BodyDesc bd;
            bd.mass = 1200.0f;
            // Twenty cars to a row, 20 m apart, in ten rows 40 m apart. Each row's z falls midway
            // between two rows of boxes, whose near faces are 3 m away on either side.
            bd.position = {float(i % 20) * 20.0f - 200.0f, 1.0f, float(i / 20) * 40.0f - 200.0f};
            bd.centreOfMass = {0.0f, -0.2f, 0.0f};
            Body* chassis = world.createBody(bd);
            ColliderDesc hull;
            hull.shape = BoxShape{{0.9f, 0.4f, 2.1f}};
            world.createCollider(chassis, hull);
            ColliderDesc zone;  // the AI's own trigger volume
            zone.shape = BoxShape{{1.2f, 1.0f, 3.0f}};
            zone.trigger = true;
            zone.layer = kIgnoredLayer;
            world.createCollider(chassis, zone);
            // The mask is 3, layers 0 and 1, so it leaves out the layer of the zone attached to
            // the car itself.
            RaycastVehicle* car = world.createVehicle(chassis, 1u << 0 | 1u << kSceneryLayer);
            // The order fixes the wheel indices: 0 and 1 are the steered pair at z = 1.3, 2 and 3
            // the pair at z = -1.3. drive() relies on it.
            for (float z : {1.3f, -1.3f})
                for (float x : {-0.8f, 0.8f}) {
                    WheelDesc w;
                    w.connectionPoint = {x, -0.2f, z};
                    w.steering = z > 0;
                    car->addWheel(w);
                }
            cars.push_back(car);
        }
    }

    void drive(int step) {
        for (size_t i = 0; i < cars.size(); ++i) {
            RaycastVehicle* car = cars[i];
            // The car's index shifts the phase, so the cars weave out of step with each other,
            // within 0.2 either way.
            const float steer = 0.2f * std::sin(0.01f * float(step) + float(i));
            for (int w = 0; w < 4; ++w) {
                car->setEngineForce(w, w >= 2 ? 1500.0f : 0.0f);
                car->setSteering(w, w < 2 ? steer : 0.0f);
            }
        }
    }
};

// The AI's sensing pattern: rays from random cars, forward-ish, 20 m, scenery only.
struct RaySet {
    std::vector<glm::vec3> origins, directions;
    RaySet(const City& city, int count) {
        uint32_t seed = 12345;
        auto next = [&] {
            // The fixed seed gives the same sequence in every run, and unsigned overflow simply
            // wraps. The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < count; ++i) {
            // Cars are taken in turn: with 200 cars, ray 200 starts from car 0 again. The city
            // must hold at least one car.
            const Body* chassis = city.cars[size_t(i) % city.cars.size()]->chassis();
            const float a = next() * 6.2831853f;
            origins.push_back(chassis->position() + glm::vec3(0.0f, 0.5f, 0.0f));
            // The heading covers the full circle and the slope stays within 0.01, so the vector is
            // close to unit length without being normalised.
            directions.push_back({std::sin(a), 0.02f * (next() - 0.5f), std::cos(a)});
        }
    }
};

// Counts the hits among rays from, from + stride and so on below to. Starting at t with a stride
// of 8, eight calls share out all the rays without overlap: thread 1 takes 1, 9, 17.
int castRange(const PhysicsWorld& world, const RaySet& rays, size_t from, size_t to, size_t stride) {
    int hits = 0;
    for (size_t i = from; i < to; i += stride)
        hits += world.raycast(rays.origins[i], rays.directions[i], 20.0f, ~(1u << kIgnoredLayer)).has_value();
    return hits;
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::setEchoToStdout(false);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 500;
    const int rayCount = argc > 2 ? std::atoi(argv[2]) : 400000;

    auto built = Clock::now();
    City city;
    std::printf("built %d static boxes and %d cars in %.1f ms\n", kBoxes, kCars, 1000.0 * seconds(built));

    for (int i = 0; i < 50; ++i) {  // settle on the suspension
        city.drive(i);
        city.world.step();
    }
    auto start = Clock::now();
    size_t events = 0;
    for (int i = 0; i < steps; ++i) {
        // Steering and the event count are inside the timed loop, so the figure includes them.
        city.drive(i);
        city.world.step();
        events += city.world.events().size();
    }
    const double stepSeconds = seconds(start);
    std::printf("step: %.3f ms per 0.02 s step (%d steps, %.1f events per step)\n", 1000.0 * stepSeconds / steps, steps,
                double(events) / steps);

    // Made before the clock restarts, so generating rays is not counted as casting. Both passes
    // below use this same set.
    const RaySet rays(city, rayCount);
    start = Clock::now();
    const int hits = castRange(city.world, rays, 0, rays.origins.size(), 1);
    const double single = seconds(start);
    std::printf("filtered rays, 1 thread: %.3f us per ray (%d rays, %.0f%% hit)\n", 1e6 * single / rayCount, rayCount,
                100.0 * hits / rayCount);

    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes only its own element and no lock is needed.
    std::vector<int> threadHits(kThreads, 0);
    start = Clock::now();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { threadHits[t] = castRange(city.world, rays, size_t(t), rays.origins.size(), kThreads); });
    for (auto& th : threads) th.join();
    // Wall time, with starting and joining the threads included.
    const double parallel = seconds(start);
    int parallelHits = 0;
    for (int h : threadHits) parallelHits += h;
    std::printf("filtered rays, %d threads: %.3f us per ray of wall time (%.2fx; same hits: %s)\n", kThreads,
                1e6 * parallel / rayCount, single / parallel, parallelHits == hits ? "yes" : "NO");
    // Both passes cast the same rays into a world that is no longer stepped, so differing totals
    // make the run fail.
    return parallelHits == hits ? 0 : 1;
}
