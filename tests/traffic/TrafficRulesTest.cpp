// The driver's arithmetic: ray layout, lane offsets, the swerve kept off the kerb, exit names
// and the bounded junction draw.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "traffic/TrafficRules.h"

using engine::Vec3;
using traffic::RayRole;

namespace {

// One expected row of the sensing layout, in the ray point's own frame with x to the right and z
// forward. AIVehicle::castRays later turns such a ray into world space.
struct RayCase {
    int index;
    Vec3 origin;
    Vec3 direction;  // with rayCastLentgh 2, rayCastAngle 0.5, rayCastBackLentgh 3
    float maxDistance;
    RayRole role;
};

TEST(SensingRays, LayoutScalesWithTheDesignerFactors) {
    // With a length factor of 2, the forward reaches 20, 14 and 12 are ten, seven and six times
    // that factor. The outer pair spreads to 1.5 sideways, three times the angle factor of 0.5.
    const RayCase cases[] = {
        {0, {-1, 0, 0}, {-0.5f, 0, 14}, 14, RayRole::Left},
        {1, {0, 0, 0}, {0, 0, 20}, 20, RayRole::Centre},
        {2, {1, 0, 0}, {0.5f, 0, 14}, 14, RayRole::Right},
        {3, {-1, 0, 0}, {-1.5f, 0, 12}, 12, RayRole::Left},
        // The back ray's signed length: it looks backwards and its maximum distance is negative.
        {4, {0, 0, 0}, {0, 0, -6}, -6, RayRole::Back},
        {5, {1, 0, 0}, {1.5f, 0, 12}, 12, RayRole::Right},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.index);
        const auto ray = traffic::sensingRay(c.index, 2.0f, 0.5f, 3.0f);
        EXPECT_EQ(ray.origin, c.origin);
        EXPECT_FLOAT_EQ(ray.direction.x, c.direction.x);
        EXPECT_FLOAT_EQ(ray.direction.z, c.direction.z);
        EXPECT_FLOAT_EQ(ray.maxDistance, c.maxDistance);
        // The role decides how AIVehicle::sense reacts to a hit: left and centre hits feed L,
        // right hits feed R, and a hit behind can only brake. An index with the wrong role would
        // steer the car towards the obstacle.
        EXPECT_EQ(traffic::rayRole(c.index), c.role);
    }
}

TEST(LaneOffset, OneWayDrawsAcrossTheWholeRoadOncePerWidth) {
    engine::Random random(7);
    traffic::LaneOffset lane;
    // A fresh LaneOffset holds no width of 6 yet, so the first refresh must draw and report it.
    EXPECT_TRUE(traffic::refreshLaneOffset(lane, true, 6.0f, random));
    EXPECT_FLOAT_EQ(lane.maxWidthDistance, 6.0f);
    EXPECT_GE(lane.widthDistance, -6.0f);
    EXPECT_LE(lane.widthDistance, 6.0f);
    const float drawn = lane.widthDistance;
    // The driver refreshes on every frame it spends on a path node. An unchanged width must
    // therefore keep the drawn offset, or the car would jump sideways each frame.
    EXPECT_FALSE(traffic::refreshLaneOffset(lane, true, 6.0f, random));
    EXPECT_EQ(lane.widthDistance, drawn);
    // Both sides of the centre line come up.
    bool left = false, right = false;
    for (int i = 0; i < 200; ++i) {
        // Spoiling the cached width forces a new draw on each pass. AIVehicle::RandomWay relies on
        // the same effect when it lowers its cached width by 0.1 for a new road.
        lane.maxWidthDistance = 0.0f;
        traffic::refreshLaneOffset(lane, true, 6.0f, random);
        left |= lane.widthDistance < 0.0f;
        right |= lane.widthDistance > 0.0f;
    }
    EXPECT_TRUE(left && right);
}

TEST(LaneOffset, TwoWayKeepsRightOfTheCentreLine) {
    struct Case {
        float width;
        // The width stored after the refresh, already clamped to the range 3 to 20.
        float cachedAfter;
        float low, high;
    };
    // Width 8 passes unchanged and allows 3 to 8. Width 2 is raised to 3, so both limits meet and
    // the offset is exactly 3. Width 25 is lowered to 20.
    const Case cases[] = {{8.0f, 8.0f, 3.0f, 8.0f}, {2.0f, 3.0f, 3.0f, 3.0f}, {25.0f, 20.0f, 3.0f, 20.0f}};
    engine::Random random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        traffic::LaneOffset lane;
        EXPECT_TRUE(traffic::refreshLaneOffset(lane, false, c.width, random));
        EXPECT_FLOAT_EQ(lane.minWidthDistance, 3.0f);
        EXPECT_FLOAT_EQ(lane.maxWidthDistance, c.cachedAfter);
        EXPECT_GE(lane.widthDistance, c.low);
        EXPECT_LE(lane.widthDistance, c.high);
    }
}

TEST(LaneOffset, TheCacheComparesTheUnclampedWidth) {
    engine::Random random(5);
    // 25 is cached as 20, so every refresh on that node draws again; 8 is cached as 8.
    traffic::LaneOffset wide;
    // This call only fills the cache; the repeated call below is the one under test.
    traffic::refreshLaneOffset(wide, false, 25.0f, random);
    EXPECT_TRUE(traffic::refreshLaneOffset(wide, false, 25.0f, random));
    traffic::LaneOffset narrow;
    traffic::refreshLaneOffset(narrow, false, 2.0f, random);
    EXPECT_TRUE(traffic::refreshLaneOffset(narrow, false, 2.0f, random));  // cached 3, width 2
    traffic::LaneOffset plain;
    traffic::refreshLaneOffset(plain, false, 8.0f, random);
    // 8 lies inside the clamp range, so the cached value equals the node's width and the second
    // call keeps its offset.
    EXPECT_FALSE(traffic::refreshLaneOffset(plain, false, 8.0f, random));
}

TEST(SwerveOnRoad, ASwerveAimsNoFurtherThanTheRoadsEdgeAndNeverCutsTheRoute) {
    // The angle in degrees from straight ahead to a point kSwerveLookAhead metres on and room
    // metres to the right. Negative room gives an angle to the left.
    auto towardsEdge = [](float room) { return std::atan(room / traffic::kSwerveLookAhead) * 57.29578f; };
    struct Case {
        const char* what;
        // Angles are in degrees, positive to the right; offset is in metres right of the road's
        // line.
        float route, swerve, offset, heading;
        float expected;
    };
    // How far from the line the car's centre may go; AIVehicle passes the road's half width less
    // its kerb clearance. At offset 3.2 that leaves 5 - 3.2 = 1.8 m to the right and 5 + 3.2 = 8.2
    // m to the left.
    const float reach = 5.0f;
    // A swerve of 250 is the value raycastSteer heads for when only the centre ray hits: L is 5,
    // and 5 * 50 = 250. The limit applies to route and swerve together, but never pulls the result
    // below what the route alone asks for on a right turn.
    const Case cases[] = {
        {"no swerve: the route alone", 12.0f, 0.0f, 3.2f, 0.0f, 12.0f},
        {"a small swerve well inside the edge", 0.0f, 4.0f, 3.2f, 0.0f, 4.0f},
        {"a full swerve right aims at the edge", 0.0f, 250.0f, 3.2f, 0.0f, towardsEdge(1.8f)},
        {"... less the heading already turned out", 0.0f, 250.0f, 3.2f, 6.0f, towardsEdge(1.8f) - 6.0f},
        {"at the edge it gives nothing", 0.0f, 250.0f, 5.0f, 0.0f, 0.0f},
        {"beyond it, it only eases the turn back", -20.0f, 250.0f, 6.0f, 0.0f, towardsEdge(-1.0f)},
        {"a route that turns right is not cut", 40.0f, 250.0f, 3.2f, 0.0f, 40.0f},
        {"a swerve left stops at the far edge", 0.0f, -250.0f, 3.2f, 0.0f, towardsEdge(-8.2f)},
        {"a swerve left inside it is whole", 0.0f, -10.0f, 3.2f, 0.0f, -10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(traffic::keepSwerveOnRoad(c.route, c.swerve, c.offset, c.heading, reach), c.expected, 1e-3f);
    }
}

TEST(ReverseOnRoad, BackingUpStopsOnlyWhereItWouldCarryTheCarFurtherOut) {
    struct Case {
        float offset, heading;  // metres right of the line, degrees right of the road
        bool leaves;
    };
    // In reverse the car moves against its nose, so it drifts outwards when heading and offset
    // have opposite signs. Both conditions are needed: outside the reach and drifting further out.
    const Case cases[] = {
        {4.5f, -30.0f, true},   // right of the reach, nose left: backwards it goes further right
        {4.5f, 30.0f, false},   // nose right: backwards it comes back towards the line
        {-4.5f, 30.0f, true},   // the same on the left-hand side
        {-4.5f, -30.0f, false},
        {3.5f, -30.0f, false},  // inside the reach it may back up as it likes
        {4.5f, 0.0f, false},    // straight along the road: it moves along the kerb, not over it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset << " m, " << c.heading << " deg");
        EXPECT_EQ(traffic::reverseLeavesRoad(c.offset, c.heading, 4.0f), c.leaves);
    }
}

TEST(TurnOffCorner, ATurnWaitsForTheCrossingBeforeItLeavesTheArrivingLane) {
    // Takes the sideways distance first and the distance ahead second, so zero means straight on
    // and positive means right.
    auto deg = [](float x, float z) { return std::atan2(x, z) * 57.29578f; };
    struct Case {
        const char* what;
        // toCorner is the distance left along the arriving road before the crossing road's edge.
        // AIVehicle::turnOffCorner gets it from the distance to the junction's centre less the
        // crossing road's half width.
        float reach, target, offset, heading, toCorner;
        float expected;
    };
    // With reach 4 and offset 3.4 there is 0.6 m of room to the right and 7.4 m to the left. At 5
    // m from the corner a right turn is held to about 6.8 degrees, at 2 m to about 16.7. Below 1 m
    // the distance counts as 1 m, until at zero the hold ends.
    const Case cases[] = {
        {"straight on in the lane: nothing to hold", 4.0f, 2.0f, 3.4f, 0.0f, 5.0f, 2.0f},
        {"a hard right from the stop line aims at the lane's edge by the corner", 4.0f, 65.0f, 3.4f, 0.0f, 5.0f,
         deg(0.6f, 5.0f)},
        {"... less what the car has turned already", 4.0f, 65.0f, 3.4f, 10.0f, 5.0f, deg(0.6f, 5.0f) - 10.0f},
        {"nearer the corner it may turn more", 4.0f, 65.0f, 3.4f, 0.0f, 2.0f, deg(0.6f, 2.0f)},
        {"a metre from it, all but free", 4.0f, 65.0f, 3.4f, 0.0f, 0.5f, deg(0.6f, 1.0f)},
        {"in the crossing the turn is whole", 4.0f, 65.0f, 3.4f, 0.0f, 0.0f, 65.0f},
        {"beyond the edge it eases back first", 4.0f, 65.0f, 4.6f, 0.0f, 4.0f, deg(-0.6f, 4.0f)},
        {"a left turn is held at the far edge", 4.0f, -65.0f, 3.4f, 0.0f, 5.0f, deg(-7.4f, 5.0f)},
        {"a gentle left is whole", 4.0f, -20.0f, 3.4f, 0.0f, 5.0f, -20.0f},
        {"no kerbs known: nothing held", 0.0f, 65.0f, 3.4f, 0.0f, 5.0f, 65.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The function takes the reach fourth, while the table lists it first. All five arguments
        // are floats, so a swapped pair would still compile.
        EXPECT_NEAR(traffic::keepTurnOffCorner(c.target, c.offset, c.heading, c.reach, c.toCorner), c.expected, 1e-3f);
    }
}

TEST(ExitNames, ArePositionNumbers) {
    // Surrounding blanks and a sign are accepted, but the whole name must be one integer that fits
    // an int. An empty result makes AIVehicle::RandomWay hold the car braked at the junction.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1}, {"2", 2}, {"17", 17}, {" 3 ", 3}, {"+4", 4}, {"-1", -1}, {"0", 0},
        {"", std::nullopt}, {"a", std::nullopt}, {"1a", std::nullopt}, {"Exit 1", std::nullopt}, {"1.5", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(traffic::exitPosition(name), expected);
    }
    // A true result becomes WayMove::Left, after which AIControl follows previousNode instead of
    // nextNode along the exit's road.
    EXPECT_FALSE(traffic::drivenBackwards(1));
    EXPECT_FALSE(traffic::drivenBackwards(0));
    EXPECT_TRUE(traffic::drivenBackwards(2));
    EXPECT_TRUE(traffic::drivenBackwards(12));
}

TEST(JunctionDraw, NeverGivesAnExitThatIsRefused) {
    engine::Random random(11);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        int last = 0;
        auto r = traffic::drawJunctionExit(4, [](int n) { return n != 2; }, random, last);
        // ASSERT ends the test here, so an empty result is never dereferenced below.
        ASSERT_TRUE(r);
        EXPECT_NE(*r, 2);
        seen.insert(*r);
    }
    // Comparing the whole set also proves that each permitted exit does come up, not just that
    // exit 2 stays away.
    EXPECT_EQ(seen, (std::set<int>{1, 3, 4}));
}

TEST(JunctionDraw, DrawsAboveFourAreRepeated) {
    engine::Random random(13);
    bool sawBigDraw = false;
    for (int i = 0; i < 300; ++i) {
        int last = 0;
        // The predicate accepts everything, so the upper limit of 4 has to come from the draw
        // itself even though seven ways are asked for.
        auto r = traffic::drawJunctionExit(7, [](int) { return true; }, random, last);
        ASSERT_TRUE(r);
        EXPECT_GE(*r, 1);
        EXPECT_LE(*r, 4);
        sawBigDraw |= last > 4;
    }
    (void)sawBigDraw;  // the last draw is the accepted one, so it is never above 4
}

TEST(JunctionDraw, EndsWhenNoExitWorksAndFindsTheOnlyOneThatDoes) {
    engine::Random random(17);
    int last = 0, calls = 0;
    auto none = traffic::drawJunctionExit(
        4, [&](int) { ++calls; return false; }, random, last);
    EXPECT_FALSE(none);
    // The bound leaves room for the random draws plus one look at each of the four exits, so a
    // junction without a usable exit cannot loop forever.
    EXPECT_LE(calls, traffic::kMaxJunctionDraws + 4);
    // Exit 3 is the only way on: however unlucky the draws, it is found.
    for (int seed = 0; seed < 50; ++seed) {
        // A new generator for each seed varies the opening draws, so the result must not depend on
        // exit 3 coming up early.
        engine::Random r(static_cast<uint64_t>(seed));
        auto only = traffic::drawJunctionExit(4, [](int n) { return n == 3; }, r, last, 1);
        ASSERT_TRUE(only);
        EXPECT_EQ(*only, 3);
    }
}

}  // namespace
