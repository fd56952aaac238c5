// bench/jam/JamBench.cpp — does the traffic of a real scene keep flowing?
//
// Loads a scene from the content (the generated city by default) headless, lets it run for a
// stretch of game time at fixed 1/60 s frames, and watches every computer-driven vehicle:
//   - standing: every 5 s each vehicle is sampled; the time it stays within 2 m of one spot
//     while it is not waiting at a light that is not Go (its node's light) is its standing
//     time, and the longest such stretch of any vehicle is reported;
//   - off the road: the share of samples whose centre is beyond the kerb, farther than the
//     road's half width from every road line (the segments between linked path nodes, and the
//     junctions they meet at);
//   - against the light: every frame, a vehicle that leaves a signalled stop line for the
//     junction while that line shows Stop (or Wait) is counted.
// Prints figures; asserts nothing. The goals: none standing over 60 s, none off the road,
// none through a red light.
//
// JAM_VERBOSE=1 lists every off-road sample; JAM_TRACE="PATH" follows the vehicle at that path
// every quarter second (pose, velocity, nodes, outputs, lane position and what each ray saw: the
// vehicle it belongs to, or the object); JAM_ROAD_HALF judges by another road half width.
//
//   jam_bench [SCENE] [SECONDS] [SEED] [CONTENT DIR]   one scene (seed 1, the build's content)
//   jam_bench                                          the city for 600 s, then the traffic lab
//                                                      for 300 s (whose dead-end and back-off
//                                                      cars stand still by design)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/kit/Junction.h"
#include "platform/kit/JunctionSignals.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficSpawner.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/store/PrefStore.h"
#include "traffic/AIVehicle.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSampleEvery = 5.0f;
constexpr float kStandRadius = 2.0f;
// A vehicle whose centre is farther than this from every road line is off the road: the city's
// kerb-to-centre distance; the traffic lab's north loop is 16 m wide, its lanes up to 8 m out
// (JAM_ROAD_HALF overrides both for other road widths).
float roadReach(const std::string& scene) {
    if (const char* v = std::getenv("JAM_ROAD_HALF")) return std::strtof(v, nullptr);
    return scene == "TrafficLab" ? 8.5f : 6.5f;
}

struct Segment {
    Vec3 a, b;
};

float distanceToSegment(const Vec3& p, const Segment& s) {
    const glm::vec2 q(p.x, p.z), a(s.a.x, s.a.z), b(s.b.x, s.b.z);
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (a + t * ab));
}

// A light is for the vehicles that travel towards its junction: the driver stops at a node
// whose travel label is the opposite of its own.
bool appliesTo(const PathNode& line, const AIVehicle& v) {
    return (line.nodeState == "NextPoint" && v.myStatue == "PreviousPoint") ||
           (line.nodeState == "PreviousPoint" && v.myStatue == "NextPoint");
}

struct Watch {
    Vec3 anchor{0.0f};
    float standing = 0.0f;  // seconds within kStandRadius of anchor, lights not counted
    bool seen = false;
    Transform* lastCurrent = nullptr;
};

}  // namespace

int check(const std::string& scene, float seconds, unsigned long long seed, const std::string& content) {
    const float reach = roadReach(scene);
    const auto dataDir = std::filesystem::temp_directory_path() / ("citydrive-jam-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    int result = 0;
    {
        PrefStore store(dataDir / "prefs.db");
        PrefStore::setCurrent(&store);
        Random::global().seed(seed);
        World world;
        std::string error;
        if (!world.scenes().setContentRoot(content, &error) || !world.scenes().loadNow(scene, &error)) {
            std::fprintf(stderr, "jam_bench: cannot load %s: %s\n", scene.c_str(), error.c_str());
            PrefStore::setCurrent(nullptr);
            std::filesystem::remove_all(dataDir);
            return 2;
        }
        world.frame(kFrame);

        // The road lines: each path node to the nodes it links to; junction centres to their exits.
        std::vector<Segment> roads;
        for (PathNode* n : world.findObjectsOfType<PathNode>(true)) {
            const Vec3 at = n->transform().position();
            if (Transform* next = n->nextNode.get()) roads.push_back({at, next->position()});
            if (Transform* prev = n->previousNode.get()) roads.push_back({at, prev->position()});
        }
        for (Junction* j : world.findObjectsOfType<Junction>(true))
            for (int w = 1; w <= 4; ++w)
                if (Transform* exit = j->way(w)) roads.push_back({j->transform().position(), exit->position()});
        // Stop lines: the nodes a junction's lights switch.
        std::map<Transform*, PathNode*> stopLines;
        for (JunctionSignals* s : world.findObjectsOfType<JunctionSignals>(true)) {
            for (const auto* flow : {&s->firstFlow, &s->secondFlow})
                for (const auto& line : *flow)
                    if (PathNode* p = line.get()) stopLines[&p->transform()] = p;
        }

        std::map<AIVehicle*, Watch> watches;
        float worst = 0.0f, sampleClock = 0.0f, gameTime = 0.0f;
        std::string worstName;
        long samples = 0, offRoad = 0, overMinute = 0;
        int redEntries = 0, amberEntries = 0, entries = 0;
        std::map<AIVehicle*, bool> everOverMinute;
        const auto wallStart = std::chrono::steady_clock::now();
        const int frames = static_cast<int>(seconds / kFrame);
        for (int f = 0; f < frames; ++f) {
            world.frame(kFrame);
            gameTime += kFrame;
            sampleClock += kFrame;
            const bool sample = sampleClock >= kSampleEvery;
            if (sample) sampleClock -= kSampleEvery;
            for (AIVehicle* v : world.findObjectsOfType<AIVehicle>(false)) {
                if (v->vehicleStatus != VehicleStatus::AI) continue;
                Watch& w = watches[v];
                Transform* current = v->currentNode.get();
                if (w.lastCurrent && current != w.lastCurrent) {
                    // Only a vehicle whose light it is (travelling towards the junction) enters.
                    auto line = stopLines.find(w.lastCurrent);
                    const bool intoJunction = current && current->getComponent<Junction>();
                    if (line != stopLines.end() && intoJunction && appliesTo(*line->second, *v)) {
                        ++entries;
                        if (line->second->trafficMode == TrafficMode::Stop) ++redEntries;
                        if (line->second->trafficMode == TrafficMode::Wait) ++amberEntries;
                    }
                }
                w.lastCurrent = current;
                if (const char* trace = std::getenv("JAM_TRACE"); trace && v->gameObject().path() == trace && f % 15 == 0) {
                    const Vec3 p = v->transform().position();
                    // The body's velocity too: a vehicle sliding sideways moves across its heading.
                    const Rigidbody* body = v->gameObject().getComponent<Rigidbody>();
                    const Vec3 velocity = body ? body->velocity() : Vec3(0.0f);
                    std::printf("  trace t=%.2f (%.2f %.2f %.2f) fwd (%.2f %.2f) current %s next %s accel %.2f steer %.2f brake %d "
                                "speed %.1f velocity (%.1f %.1f)\n",
                                gameTime, p.x, p.y, p.z, v->transform().forward().x, v->transform().forward().z,
                                current ? current->gameObject().path().c_str() : "-",
                                v->nextNode ? v->nextNode->gameObject().path().c_str() : "-", v->AIAccel, v->AISteer,
                                v->AIBrake, v->vehicleSpeed / 2.7f * 3.6f, velocity.x, velocity.z);
                    // What the rays saw this frame and where in its lane the vehicle runs.
                    std::printf("        lane %.2f (offset %.2f) rays", v->laneOffset(), v->widthDistance);
                    for (size_t i = 0; i < v->sensed().rays.size(); ++i) {
                        const auto& ray = v->sensed().rays[i];
                        if (!ray.hit) continue;
                        std::printf(" %zu:%.1f@%s", i, ray.distance,
                                    ray.other ? ray.other->gameObject().path().c_str()
                                              : ray.seen ? ray.seen->path().c_str() : "?");
                    }
                    std::printf("\n");
                }
                if (!sample) continue;
                const Vec3 p = v->transform().position();
                ++samples;
                float nearest = 1e9f;
                for (const Segment& s : roads) nearest = std::min(nearest, distanceToSegment(p, s));
                if (nearest > reach) {
                    ++offRoad;
                    if (std::getenv("JAM_VERBOSE"))
                        std::printf("  off road t=%.0f %s at (%.1f %.1f %.1f) %.1f m, current %s next %s speed %.1f\n", gameTime,
                                    v->gameObject().path().c_str(), p.x, p.y, p.z, nearest,
                                    current ? current->gameObject().path().c_str() : "-",
                                    v->nextNode ? v->nextNode->gameObject().path().c_str() : "-", v->vehicleSpeed / 2.7f * 3.6f);
                }
                bool atLight = false;
                if (auto line = stopLines.find(current); line != stopLines.end())
                    atLight = line->second->trafficMode != TrafficMode::Go && appliesTo(*line->second, *v);
                if (!w.seen || glm::distance(p, w.anchor) > kStandRadius) {
                    w.anchor = p;
                    w.standing = 0.0f;
                    w.seen = true;
                } else if (!atLight) {
                    w.standing += kSampleEvery;
                    if (w.standing > worst) {
                        worst = w.standing;
                        worstName = v->gameObject().path();
                    }
                    if (w.standing > 60.0f && !everOverMinute[v]) {
                        everOverMinute[v] = true;
                        ++overMinute;
                    }
                }
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::printf("jam check: %s, seed %llu, %.0f s of game time in %.1f s\n", scene.c_str(), seed, gameTime, wall);
        std::printf("  vehicles watched: %zu; standing over 60 s (outside a light): %ld; longest: %.0f s (%s)\n",
                    watches.size(), overMinute, worst, worstName.empty() ? "-" : worstName.c_str());
        std::printf("  off the road (over %.1f m from every road line): %ld of %ld samples (%.1f %%)\n", reach,
                    offRoad, samples, samples ? 100.0 * offRoad / samples : 0.0);
        std::printf("  junction entries: %d; against Stop: %d; on Wait: %d\n", entries, redEntries, amberEntries);
        for (TrafficSpawner* sp : world.findObjectsOfType<TrafficSpawner>(true))
            std::printf("  spawner %s: %d spawned, %d taken back, %d put back upright\n", sp->gameObject().path().c_str(),
                        sp->spawnCount(), sp->recycleCount(), sp->uprightCount());
        PrefStore::setCurrent(nullptr);
    }
    std::filesystem::remove_all(dataDir);
    return result;
}

int main(int argc, char** argv) {
    log::setEchoToStdout(false);
    registerAllPlatformTypes();
    registerGameTypes();
    if (argc > 1) {
        const float seconds = argc > 2 ? std::strtof(argv[2], nullptr) : 600.0f;
        const unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1ull;
        return check(argv[1], seconds, seed, argc > 4 ? argv[4] : CITYDRIVE_CONTENT_DIR);
    }
    const int city = check("City", 600.0f, 1ull, CITYDRIVE_CONTENT_DIR);
    const int lab = check("TrafficLab", 300.0f, 1ull, CITYDRIVE_CONTENT_DIR);
    return city != 0 ? city : lab;
}
