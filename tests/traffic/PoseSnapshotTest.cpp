// A snapshot of a transform chain's local values matches exactly while nothing along the chain
// changed, so a pose worked out from it can be reused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "traffic/PoseSnapshot.h"

namespace {

using namespace engine;

// Builds a three-level transform chain, snapshots its lowest node, alters one thing and checks
// whether the snapshot still matches. The fixture holds the world and plain pointers to the three
// objects. SetUp may run several times within one test, and each run replaces the world and
// repoints all three.
class PoseSnapshotTest : public ::testing::Test {
public:  // the cases below change the chain through the fixture
    void SetUp() override {
        log::setEchoToStdout(false);
        world = std::make_unique<World>();
        // A road node under its road under the road network, as in a city.
        roads = &world->createObject("Roads");
        road = &roads->createChild("Road");
        node = &road->createChild("1");
        roads->transform().localPosition = Vec3(-600.0f, 0.0f, -600.0f);
        road->transform().localRotation = glm::angleAxis(0.5f, Vec3(0.0f, 1.0f, 0.0f));
        node->transform().localPosition = Vec3(0.0f, 0.0f, 10.0f);
    }

    std::unique_ptr<World> world;
    GameObject* roads = nullptr;
    GameObject* road = nullptr;
    GameObject* node = nullptr;
};

TEST_F(PoseSnapshotTest, MatchesUntilSomethingAlongTheChainChanges) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument because SetUp runs again after the table is built: a
        // captured object pointer would belong to a world already destroyed.
        std::function<void(PoseSnapshotTest&)> change;
        bool matches;
    };
    // The negative zero row is the strictest: -0.0f == 0.0f holds for floats, so an ordinary
    // comparison of values would wrongly report a match.
    const Case cases[] = {
        {"nothing", [](PoseSnapshotTest&) {}, true},
        {"the node moved", [](PoseSnapshotTest& t) { t.node->transform().localPosition.x += 0.001f; }, false},
        {"the road turned",
         [](PoseSnapshotTest& t) { t.road->transform().localRotation = glm::angleAxis(0.6f, Vec3(0, 1, 0)); }, false},
        {"the network scaled", [](PoseSnapshotTest& t) { t.roads->transform().localScale = Vec3(2.0f); }, false},
        {"a zero became a negative zero", [](PoseSnapshotTest& t) { t.roads->transform().localPosition.y = -0.0f; },
         false},
        {"the road was put under another object",
         [](PoseSnapshotTest& t) {
             GameObject& district = t.world->createObject("District");
             t.roads->transform().setParent(&district.transform(), false);
         },
         false},
        {"the node was taken out to the top", [](PoseSnapshotTest& t) { t.node->transform().setParent(nullptr, false); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PoseSnapshot snapshot;
        snapshot.take(node->transform());
        // Guards the rows that expect false: without it, a snapshot that never matched would pass
        // them. A failure here ends the whole test, not just this row.
        ASSERT_TRUE(snapshot.matches(node->transform()));
        c.change(*this);
        EXPECT_EQ(snapshot.matches(node->transform()), c.matches);
        // A mismatch must not be permanent: the same object records the changed chain, even with a
        // parent added or removed.
        snapshot.take(node->transform());
        EXPECT_TRUE(snapshot.matches(node->transform())) << "taken again, it matches again";
    }
}

TEST_F(PoseSnapshotTest, ChainsDeeperThanItKeepsAndEmptySnapshotsNeverMatch) {
    PoseSnapshot empty;
    EXPECT_FALSE(empty.matches(node->transform()));

    GameObject* deep = node;
    // The node is already three levels deep, so this gives kMaxDepth + 3 levels.
    for (int i = 0; i < PoseSnapshot::kMaxDepth; ++i) deep = &deep->createChild("Deeper");
    PoseSnapshot snapshot;
    snapshot.take(deep->transform());
    // Nothing moved, yet no match is allowed, so a caller works the pose out afresh instead of
    // trusting a partly recorded chain.
    EXPECT_FALSE(snapshot.matches(deep->transform()));
    snapshot.take(node->transform());
    EXPECT_TRUE(snapshot.matches(node->transform()));
    snapshot.clear();
    EXPECT_FALSE(snapshot.matches(node->transform()));
}

}  // namespace
