// The city "City" as the program loads it, its traffic left to drive for two minutes with the
// player's car parked: the cars keep to the asphalt. Every 5 s each computer-driven vehicle's
// centre is measured against the road lines (each path node to the nodes it links to, each
// junction to its exits); farther than the kerb from all of them is a car on the sidewalk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/Junction.h"
#include "platform/kit/PathNode.h"
#include "traffic/AIVehicle.h"

namespace engine::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRoadHalf = 6.5f;  // the city's centre line to kerb

struct Segment {
    glm::vec2 a, b;
};

float distanceTo(const glm::vec2& p, const Segment& s) {
    const glm::vec2 ab = s.b - s.a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (s.a + t * ab));
}

glm::vec2 flat(const Vec3& v) { return {v.x, v.z}; }

TEST(CityTraffic, KeepsToTheRoadForTwoMinutes) {
    log::setEchoToStdout(false);
    registerAllPlatformTypes();
    registerGameTypes();
    Time::setTimeScale(1.0f);
    Random::global().seed(1);
    World world;
    std::string error;
    ASSERT_TRUE(world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR, &error)) << error;
    ASSERT_TRUE(world.scenes().loadNow("City", &error)) << error;
    world.frame(kFrame);

    std::vector<Segment> roads;
    int kerbsKnown = 0, nodes = 0;
    for (PathNode* n : world.findObjectsOfType<PathNode>(true)) {
        ++nodes;
        kerbsKnown += n->roadHalfWidth == kRoadHalf;
        for (Transform* to : {n->nextNode.get(), n->previousNode.get()})
            if (to) roads.push_back({flat(n->transform().position()), flat(to->position())});
    }
    for (Junction* j : world.findObjectsOfType<Junction>(true))
        for (int w = 1; w <= 4; ++w)
            if (Transform* exit = j->way(w)) roads.push_back({flat(j->transform().position()), flat(exit->position())});
    ASSERT_FALSE(roads.empty());
    EXPECT_EQ(kerbsKnown, nodes) << "every road node knows where its kerbs are";

    int samples = 0;
    std::vector<std::string> offRoad;
    for (int second = 5; second <= 120; second += 5) {
        for (int f = 0; f < static_cast<int>(5.0f / kFrame + 0.5f); ++f) world.frame(kFrame);
        for (AIVehicle* v : world.findObjectsOfType<AIVehicle>(false)) {
            if (v->vehicleStatus != VehicleStatus::AI) continue;
            ++samples;
            const glm::vec2 p = flat(v->transform().position());
            float nearest = 1e9f;
            for (const Segment& s : roads) nearest = std::min(nearest, distanceTo(p, s));
            if (nearest > kRoadHalf)
                offRoad.push_back(v->gameObject().path() + " at " + std::to_string(second) + " s, " +
                                  std::to_string(nearest) + " m from the road line");
        }
    }
    EXPECT_GT(samples, 500);
    // A rare bump between cars may still put a wheel over; a car swerving onto the sidewalk
    // round every queue that moves off (some 2 % of samples) may not.
    std::string list;
    for (const std::string& o : offRoad) list += "\n  " + o;
    EXPECT_LE(offRoad.size() * 200, static_cast<size_t>(samples)) << offRoad.size() << " of " << samples << list;
}

}  // namespace
}  // namespace engine::test
