// bench/traffic/TrafficBench.cpp — what city traffic costs per frame.
//
// A generated city: a grid of two-way roads with signalled junctions, static building boxes in
// the blocks, and N computer-driven cars (the kit's spawner fills its pool with copies of one
// car: rigid body, box, ray-cast wheels, driver). Headless 1/60 s frames. For N = 50, 200 and
// 1000 it prints per frame: total, physics steps, driver updates (the AI, and the part of it
// spent casting the frame's batch of sensing rays), rays cast; then the same Bullet world
// stepped and the same rays cast with no game code (the baseline), and the peak memory of the
// run. Each N is measured twice: in parallel, the rays spread over worker threads (the game's
// and the baseline's on the same number) and the game's physics looking at its colliders on
// worker threads too; and serially, everything on the calling thread. Game and baseline take
// turns in blocks of frames, so a busy machine weighs on both alike. Per car: the game's total,
// and what the game adds to the baseline (Bullet's own cost per car grows with the traffic's
// density, the game's share should not). Each N is measured on the machine as it is, then
// contended: as many busy threads of the bench's own as the process may run on cores, spinning
// at normal priority, as the other work of a phone would (the ratio there should be what it is
// without them). Then a 10-minute game-time soak with 200 cars reports how many moved in its
// last minute.
//
// Usage: traffic_bench [--idle|--contended] [frames per run] [soak minutes] [car counts, e.g. 200 or 50,1000]
//   --idle / --contended measure only without / only with the busy threads.
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Workers.h"
#include "platform/core/World.h"
#include "platform/kit/CarController.h"
#include "platform/kit/Junction.h"
#include "platform/kit/JunctionSignals.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficSpawner.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "traffic/AIVehicle.h"
#include "traffic/TrafficRules.h"
#include "traffic/TrafficSensing.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGrid = 16;           // junctions per side
constexpr float kSpacing = 80.0f;   // metres between junctions
constexpr float kNodeStep = 10.0f;  // path nodes along a road
constexpr int kGroundLayer = 8;

double ms(WallClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Ref<Transform> ref(GameObject& o) { return refTo(&o.transform()); }

// Busy threads on every core the process may run on, for as long as the object lives.
class Contention {
public:
    Contention() {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                                      : static_cast<int>(std::thread::hardware_concurrency());
        for (int i = 0; i < std::max(cores, 1); ++i)
            threads_.emplace_back([this] {
                unsigned long long x = 1;
                while (!stop_.load(std::memory_order_relaxed))
                    for (int k = 0; k < 4096; ++k) x = x * 6364136223846793005ull + 1442695040888963407ull;
                sink_.fetch_add(x, std::memory_order_relaxed);
            });
    }
    ~Contention() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    int threads() const { return static_cast<int>(threads_.size()); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long long> sink_{0};
    std::vector<std::thread> threads_;
};

GameObject& staticBox(World& world, GameObject& parent, const std::string& name, Vec3 at, Vec3 size, int layer = 0) {
    GameObject& o = parent.createChild(name);
    o.setActive(false);
    o.layer = layer;
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>()->size = size;
    (void)world;
    return o;
}

struct City {
    std::unique_ptr<World> world;
    GameObject* roads = nullptr;
    GameObject* scenery = nullptr;
    TrafficSpawner* spawner = nullptr;
    int boxes = 0;
    int nodes = 0;
};

// The road between junctions a and b: nodes "1".."k" from a to b, two-way, width 8.
void buildRoad(GameObject& roads, GameObject& a, GameObject& b, int index, std::vector<GameObject*>& firstOut,
               std::vector<GameObject*>& lastIn, int& nodes) {
    GameObject& road = roads.createChild("Road" + std::to_string(index));
    const Vec3 from = a.transform().position(), to = b.transform().position();
    const int k = static_cast<int>(kSpacing / kNodeStep) - 1;  // keep the junction box clear
    std::vector<GameObject*> made;
    for (int i = 1; i <= k; ++i) {
        GameObject& n = road.createChild(std::to_string(i));
        n.transform().setPosition(from + (to - from) * (static_cast<float>(i) / static_cast<float>(k + 1)));
        auto* p = n.addComponent<PathNode>();
        p->mode = "TwoWay";
        p->widthDistance = 8.0f;
        made.push_back(&n);
        ++nodes;
    }
    for (int i = 0; i < k; ++i) {
        PathNode* p = made[static_cast<size_t>(i)]->getComponent<PathNode>();
        p->previousNode = i == 0 ? ref(a) : ref(*made[static_cast<size_t>(i - 1)]);
        p->nextNode = i + 1 == k ? ref(b) : ref(*made[static_cast<size_t>(i + 1)]);
    }
    made.front()->getComponent<PathNode>()->nodeState = "PreviousPoint";  // stop line at a
    made.back()->getComponent<PathNode>()->nodeState = "NextPoint";       // stop line at b
    firstOut.push_back(made.front());
    lastIn.push_back(made.back());
}

// The car every pooled vehicle is copied from (hidden: copies stay asleep until spawned).
GameObject& carTemplate(World& world) {
    GameObject& car = world.createObject("Car");
    car.setActive(false);
    auto* body = car.addComponent<Rigidbody>();
    body->mass = 1200.0f;
    body->angularDrag = 0.5f;
    body->centreOfMass = Vec3(0.0f, -0.4f, 0.0f);
    auto* hull = car.addComponent<BoxCollider>();
    hull->size = Vec3(2.2f, 1.2f, 4.4f);
    hull->centre = Vec3(0.0f, 0.3f, 0.0f);
    car.addComponent<CarController>();
    auto* ai = car.addComponent<AIVehicle>();
    ai->vehicleStatus = VehicleStatus::AI;
    ai->forwardSpeed = 25.0f;
    ai->layerMask.bits = 1u;  // vehicles and buildings; never the ground
    GameObject& point = car.createChild("RayPoint");
    point.transform().localPosition = Vec3(0.0f, 0.2f, 1.9f);
    ai->raycastPoint = refTo(&point.transform());
    return car;
}

City buildCity(int vehicles) {
    City city;
    city.world = std::make_unique<World>();
    World& world = *city.world;
    Random::global().seed(7);
    GameObject& ground = world.createObject("Ground");
    ground.setActive(false);
    ground.layer = kGroundLayer;
    ground.transform().setPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground.addComponent<BoxCollider>()->size = Vec3(kGrid * kSpacing + 200.0f, 1.0f, kGrid * kSpacing + 200.0f);
    ground.setActive(true);

    city.roads = &world.createObject("Roads");
    const float origin = -0.5f * (kGrid - 1) * kSpacing;
    std::vector<GameObject*> junctions;
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            GameObject& j = city.roads->createChild("J" + std::to_string(x) + "_" + std::to_string(z));
            j.transform().setPosition(Vec3(origin + x * kSpacing, 0.0f, origin + z * kSpacing));
            j.addComponent<Junction>();
            junctions.push_back(&j);
        }
    // Exits in the order north, east, south, west: 1 and 3 face each other, as do 2 and 4.
    std::vector<std::array<GameObject*, 4>> exits(junctions.size(), {nullptr, nullptr, nullptr, nullptr});
    int road = 0;
    auto at = [&](int x, int z) { return static_cast<size_t>(z * kGrid + x); };
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            if (x + 1 < kGrid) {  // eastwards
                std::vector<GameObject*> first, last;
                buildRoad(*city.roads, *junctions[at(x, z)], *junctions[at(x + 1, z)], road++, first, last, city.nodes);
                exits[at(x, z)][1] = first[0];
                exits[at(x + 1, z)][3] = last[0];
            }
            if (z + 1 < kGrid) {  // northwards
                std::vector<GameObject*> first, last;
                buildRoad(*city.roads, *junctions[at(x, z)], *junctions[at(x, z + 1)], road++, first, last, city.nodes);
                exits[at(x, z)][0] = first[0];
                exits[at(x, z + 1)][2] = last[0];
            }
        }
    for (size_t i = 0; i < junctions.size(); ++i) {
        // Exits packed in order; the lights pair exits 1/3 and 2/4 as they come.
        auto* j = junctions[i]->getComponent<Junction>();
        std::vector<GameObject*> present;
        for (GameObject* e : exits[i])
            if (e) present.push_back(e);
        j->ways = static_cast<int>(present.size());
        Ref<Transform>* slots[4] = {&j->way1, &j->way2, &j->way3, &j->way4};
        int* modes[4] = {&j->way1Mode, &j->way2Mode, &j->way3Mode, &j->way4Mode};
        for (size_t k = 0; k < present.size(); ++k) {
            *slots[k] = ref(*present[k]);
            *modes[k] = 1;
        }
        auto* lights = junctions[i]->addComponent<JunctionSignals>();
        lights->goTime = 8.0f;
        lights->waitTime = 2.0f;
        lights->clearTime = 1.0f;
        lights->startOffset = static_cast<float>(i % 7) * 3.0f;
    }

    // Buildings: a ring of boxes in every block, clear of the roads.
    city.scenery = &world.createObject("Scenery");
    for (int z = 0; z + 1 < kGrid; ++z)
        for (int x = 0; x + 1 < kGrid; ++x) {
            const Vec3 corner(origin + x * kSpacing, 0.0f, origin + z * kSpacing);
            for (int b = 0; b < 12; ++b) {
                const float u = 18.0f + static_cast<float>(b % 4) * 14.0f;
                const float v = b < 4 ? 18.0f : (b < 8 ? 40.0f : 62.0f);
                const float h = 6.0f + static_cast<float>((x * 7 + z * 3 + b) % 5) * 4.0f;
                staticBox(world, *city.scenery, "B", corner + Vec3(u, h * 0.5f, v), Vec3(10.0f, h, 10.0f));
                ++city.boxes;
            }
        }
    for (const auto& c : city.scenery->children()) c->setActive(true);

    GameObject& car = carTemplate(world);
    GameObject& viewer = world.createObject("Viewer");
    GameObject& traffic = world.createObject("Traffic");
    traffic.setActive(false);
    city.spawner = traffic.addComponent<TrafficSpawner>();
    city.spawner->vehicleTemplates = {Ref<GameObject>(sharedOf(car))};
    city.spawner->poolSize = vehicles;
    city.spawner->roads = Ref<GameObject>(sharedOf(*city.roads));
    city.spawner->center = ref(viewer);
    city.spawner->minDistance = 0.0f;
    city.spawner->maxDistance = 1e6f;
    city.spawner->recycleDistance = 1e6f;
    city.spawner->viewDistance = 0.0f;  // nobody watches: the whole city is out of view
    city.spawner->clearance = 8.0f;
    city.spawner->stuckTime = 30.0f;
    city.spawner->spawnsPerFrame = vehicles;
    traffic.setActive(true);
    return city;
}

std::vector<AIVehicle*> drivers(World& world) { return world.findObjectsOfType<AIVehicle>(); }

struct Figures {
    double total = 0, physics = 0, ai = 0, batch = 0, rays = 0;
    int frames = 0;
    int profiled = 0;  // frames whose driver updates were timed (ai, batch)
    void average() {
        const double n = std::max(frames, 1);
        total /= n;
        physics /= n;
        rays /= n;
        ai /= std::max(profiled, 1);
        batch /= std::max(profiled, 1);
    }
};

void gameFrames(City& city, int frames, Figures& f) {
    World& world = *city.world;
    const long long rays0 = TrafficSensing::raysCast();
    TrafficSensing::setProfiling(true);
    const double ai0 = TrafficSensing::driverSeconds();
    const double batch0 = TrafficSensing::batchSeconds();
    const long long profiled0 = TrafficSensing::profiledFrames();
    for (int i = 0; i < frames; ++i) {
        const auto t0 = WallClock::now();
        world.frame(kFrame);
        f.total += ms(WallClock::now() - t0);
        f.physics += world.timings().physicsMs;
    }
    TrafficSensing::setProfiling(false);
    f.ai += (TrafficSensing::driverSeconds() - ai0) * 1000.0;
    f.batch += (TrafficSensing::batchSeconds() - batch0) * 1000.0;
    f.profiled += static_cast<int>(TrafficSensing::profiledFrames() - profiled0);
    f.rays += static_cast<double>(TrafficSensing::raysCast() - rays0);
    f.frames += frames;
}

// The same Bullet world stepped at the same rate, and the same six rays per car from where the
// cars are, with none of the game's components running. The cars drive on in the Bullet world
// under their last controls while nothing writes their poses back to the scene, so each frame's
// rays start from the car's body where Bullet has it, as the game's start from where the car
// is: rays left where the cars were a block ago would pass through emptier space, cheaper.
// In parallel the rays take the threads the game's batch would take in that frame (the team
// follows the machine's free cores).
void baselineFrames(City& city, int frames, bool parallel, double& accumulator, Figures& f, int& mostThreads) {
    World& world = *city.world;
    physics::PhysicsWorld& backend = PhysicsSystem::of(world).backend();
    struct Caster {
        const physics::Body* body;
        glm::mat4 pointInBody;  // the ray point in the frame of the car's body
        Quat pointRotation;
        std::array<traffic::SensingRay, traffic::kSensingRayCount> rays;
        uint32_t mask;
    };
    std::vector<Caster> casters;
    for (AIVehicle* car : drivers(world)) {
        Transform* point = car->raycastPoint.get();
        Rigidbody* rb = car->gameObject().getComponent<Rigidbody>();
        if (!point || !car->sensingReady() || !rb || !rb->existingBody()) continue;
        const Transform& root = car->transform();
        Caster c{rb->existingBody(), root.worldToLocal() * point->localToWorld(),
                 glm::inverse(root.rotation()) * point->rotation(), {}, car->layerMask.bits};
        for (int i = 0; i < traffic::kSensingRayCount; ++i)
            c.rays[static_cast<size_t>(i)] =
                traffic::sensingRay(i, car->rayCastLentgh, car->rayCastAngle, car->rayCastBackLentgh);
        casters.push_back(c);
    }
    const int n = static_cast<int>(casters.size());
    for (int i = 0; i < frames; ++i) {
        const auto t0 = WallClock::now();
        accumulator += kFrame;
        while (accumulator >= physics::PhysicsWorld::kFixedStep) {
            backend.step();
            accumulator -= physics::PhysicsWorld::kFixedStep;
        }
        const auto t1 = WallClock::now();
        std::atomic<int> hits{0};
        std::atomic<int> cast{0};
        const int threads = parallel ? TrafficSensing::threadsFor(n) : 1;
        mostThreads = std::max(mostThreads, threads);
        workers::parallelFor(n, threads, [&](int begin, int end) {
            int mine = 0, rays = 0;
            for (int c = begin; c < end; ++c) {
                const Caster& caster = casters[static_cast<size_t>(c)];
                const Quat body = caster.body->rotation();
                const glm::mat4 toWorld =
                    glm::translate(glm::mat4(1.0f), caster.body->position()) * glm::mat4_cast(body) * caster.pointInBody;
                const Quat rotation = body * caster.pointRotation;
                for (const traffic::SensingRay& r : caster.rays) {
                    if (r.maxDistance == 0.0f) continue;
                    ++rays;
                    mine += backend.raycast(Vec3(toWorld * glm::vec4(r.origin, 1.0f)), rotation * r.direction,
                                            r.maxDistance, caster.mask)
                                ? 1
                                : 0;
                }
            }
            hits.fetch_add(mine, std::memory_order_relaxed);
            cast.fetch_add(rays, std::memory_order_relaxed);
        });
        f.total += ms(WallClock::now() - t0);
        f.physics += ms(t1 - t0);
        f.rays += cast.load();
    }
    f.frames += frames;
}

// One measurement of a settled city: parallel then serial, game and baseline in turns.
void measure(City& city, int vehicles, int frames, int active, const Contention* busy) {
    World& world = *city.world;
    // The game's rays on worker threads and the baseline's on as many; then both on one thread.
    // Game and baseline take turns in short blocks, so a busy machine slows both alike (the
    // baseline's steps just carry the traffic on for a moment, under its last controls).
    constexpr int kBlock = 30;
    for (const bool parallel : {true, false}) {
        TrafficSensing::setParallel(parallel);
        PhysicsSystem::setParallel(parallel);
        int threads = 1;
        Figures game, base;
        double accumulator = 0.0;
        for (int done = 0; done < frames; done += kBlock) {
            const int block = std::min(kBlock, frames - done);
            gameFrames(city, block, game);
            baselineFrames(city, block, parallel, accumulator, base, threads);
        }
        game.average();
        base.average();
        char mode[160];
        if (parallel)
            std::snprintf(mode, sizeof mode,
                          "parallel: rays on up to %d thread%s (game and baseline alike), the game's collider check on %d",
                          threads, threads == 1 ? "" : "s", PhysicsSystem::of(world).syncThreads());
        else
            std::snprintf(mode, sizeof mode, "serial: everything on one thread");
        char load[64] = "";
        if (busy) std::snprintf(load, sizeof load, " [contended: %d busy threads]", busy->threads());
        std::printf("N=%4d (active %4d, %d nodes, %d boxes)%s %s:"
                    "  game: total %7.3f ms  physics %7.3f ms  AI %6.3f ms (ray batch %6.3f)  rays %6.0f"
                    "  | baseline: total %7.3f ms  physics %7.3f ms  rays %6.0f  | ratio %.2f  | per car %.2f us"
                    " (game over baseline %.2f us)\n",
                    vehicles, active, city.nodes, city.boxes, load, mode, game.total, game.physics, game.ai, game.batch,
                    game.rays, base.total, base.physics, base.rays, game.total / base.total,
                    1000.0 * game.total / std::max(active, 1), 1000.0 * (game.total - base.total) / std::max(active, 1));
        std::fflush(stdout);
    }
}

void run(int vehicles, int frames, bool idle, bool contended) {
    City city = buildCity(vehicles);
    World& world = *city.world;
    // Fill the pool and let the traffic settle into driving before measuring.
    for (int i = 0; i < 120; ++i) world.frame(kFrame);
    const int active = city.spawner->activeCount();
    if (idle) measure(city, vehicles, frames, active, nullptr);
    if (contended) {
        const Contention busy;
        measure(city, vehicles, frames, active, &busy);
    }
    TrafficSensing::setParallel(true);
    PhysicsSystem::setParallel(true);
}

void soak(int vehicles, float minutes) {
    City city = buildCity(vehicles);
    World& world = *city.world;
    const int frames = static_cast<int>(minutes * 60.0f / kFrame);
    const int lastMinute = static_cast<int>(60.0f / kFrame);
    std::vector<std::pair<std::weak_ptr<GameObject>, Vec3>> marks;
    std::vector<float> travelled;
    int recycledBefore = 0;
    const auto t0 = WallClock::now();
    for (int i = 0; i < frames; ++i) {
        world.frame(kFrame);
        if (i == frames - lastMinute) {
            recycledBefore = city.spawner->recycleCount();
            for (AIVehicle* car : drivers(world)) marks.push_back({car->gameObject().weak_from_this(), car->transform().position()});
            travelled.assign(marks.size(), 0.0f);
        }
        if (i > frames - lastMinute && i % 30 == 0) {
            for (size_t k = 0; k < marks.size(); ++k)
                if (auto o = marks[k].first.lock(); o && o->activeInHierarchy()) {
                    const Vec3 p = o->transform().position();
                    travelled[k] += glm::distance(p, marks[k].second);
                    marks[k].second = p;
                }
        }
    }
    int moved = 0;
    for (float d : travelled) moved += d > 10.0f;
    std::printf("soak: %d cars, %.0f min of game time in %.1f s: %d of %d moved more than 10 m in the last minute;"
                " %d recycled in that minute (%d in all), %d spawned in all\n",
                vehicles, minutes, std::chrono::duration<double>(WallClock::now() - t0).count(), moved,
                static_cast<int>(marks.size()), city.spawner->recycleCount() - recycledBefore,
                city.spawner->recycleCount(), city.spawner->spawnCount());
}

}  // namespace

int main(int argc, char** argv) {
    bool idle = true, contended = true;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--idle") {
            contended = false;
        } else if (a == "--contended") {
            idle = false;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "traffic_bench: unknown option %s (--idle or --contended)\n", argv[i]);
            return 2;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (!idle && !contended) {
        std::fprintf(stderr, "traffic_bench: --idle and --contended exclude each other\n");
        return 2;
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const float minutes = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 10.0f;
    log::setEchoToStdout(false);
    Time::setTimeScale(1.0f);
    std::printf("traffic bench: %d frames of %.4f s per run; the worker team follows the free cores (now %d, at most %d)\n",
                frames, kFrame, workers::teamSize(), workers::kMaxTeam);
    std::vector<int> counts{50, 200, 1000};
    if (argc > 3) {
        counts.clear();
        for (const char* p = argv[3]; *p;) {
            char* end = nullptr;
            const long n = std::strtol(p, &end, 10);
            if (end == p || n <= 0) {
                std::fprintf(stderr,
                             "traffic_bench: car counts must be positive numbers separated by commas, got \"%s\"\n",
                             argv[3]);
                return 2;
            }
            counts.push_back(static_cast<int>(n));
            p = *end == ',' ? end + 1 : end;
        }
    }
    for (int n : counts) run(n, frames, idle, contended);
    std::printf("peak memory: %.1f MB\n", peakMegabytes());
    if (minutes > 0.0f) soak(200, minutes);
    std::printf("peak memory: %.1f MB\n", peakMegabytes());
    return 0;
}
