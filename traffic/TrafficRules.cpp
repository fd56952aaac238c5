/*
 * Pure arithmetic and random draws behind driving decisions: where sensing rays point, which lane
 * offset to keep, how far a steering angle may go before the kerb, and which junction exit to
 * take. Nothing is stored here between calls; lane state, the random source and the last draw
 * belong to the caller and are passed in by reference. Angles are in degrees, offsets are positive
 * to the right of the road line, and reach is the largest offset allowed on either side.
 */
#include "traffic/TrafficRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace traffic {

namespace {
struct RayLayout {
    float originX;
    float sideways;  // times rayCastAngle
    float length;    // times rayCastLentgh; the back ray's is -rayCastBackLentgh
    RayRole role;
};
// The position in this table is the ray's index, which is used unchecked, so callers must stay
// within 0..5. The back ray's zero length is a placeholder that sensingRay replaces.
constexpr std::array<RayLayout, kSensingRayCount> kLayout = {{
    {-1.0f, -1.0f, 7.0f, RayRole::Left},
    {0.0f, 0.0f, 10.0f, RayRole::Centre},
    {1.0f, 1.0f, 7.0f, RayRole::Right},
    {-1.0f, -3.0f, 6.0f, RayRole::Left},
    {0.0f, 0.0f, 0.0f, RayRole::Back},
    {1.0f, 3.0f, 6.0f, RayRole::Right},
}};
}  // namespace

RayRole rayRole(int index) { return kLayout[static_cast<size_t>(index)].role; }

SensingRay sensingRay(int index, float rayCastLentgh, float rayCastAngle, float rayCastBackLentgh) {
    const RayLayout& r = kLayout[static_cast<size_t>(index)];
    const float f = r.role == RayRole::Back ? -rayCastBackLentgh : r.length;
    SensingRay ray;
    ray.origin = engine::Vec3(r.originX, 0.0f, 0.0f);
    // Only the forward part scales with rayCastLentgh, so longer rays fan out less: index 3 with
    // angle 1 and length 2 points along (-3, 0, 12).
    ray.direction = engine::Vec3(r.sideways * rayCastAngle, 0.0f, f * rayCastLentgh);
    ray.maxDistance = f * rayCastLentgh;
    return ray;
}

// Redraws only when the width differs from the stored maximum, so a vehicle holds its lane along a
// road of constant width. True means a new offset was drawn.
bool refreshLaneOffset(LaneOffset& lane, bool oneWay, float nodeWidth, engine::Random& random) {
    if (oneWay) {
        if (lane.maxWidthDistance == nodeWidth) return false;
        lane.maxWidthDistance = nodeWidth;
        lane.widthDistance = random.range(-nodeWidth, nodeWidth);
        return true;
    }
    lane.minWidthDistance = 3.0f;
    if (lane.maxWidthDistance == nodeWidth) return false;
    lane.maxWidthDistance = std::clamp(nodeWidth, 3.0f, 20.0f);
    lane.widthDistance = random.range(3.0f, lane.maxWidthDistance);
    return true;
}

float keepSwerveOnRoad(float routeAngle, float swerve, float offset, float heading, float reach) {
    float target = routeAngle + swerve;
    if (swerve > 0.0f) {
        const float widest = std::atan2(reach - offset, kSwerveLookAhead) * engine::kRadToDeg - heading;
        // The limit trims only the swerve, never the route angle: with route 5, swerve 20 and
        // widest 12 the result is 12, with widest -3 it is 5.
        target = std::min(target, std::max(routeAngle, widest));
    } else if (swerve < 0.0f) {
        const float widest = std::atan2(-reach - offset, kSwerveLookAhead) * engine::kRadToDeg - heading;
        target = std::max(target, std::min(routeAngle, widest));
    }
    return target;
}

bool reverseLeavesRoad(float offset, float heading, float reach) {
    // Reversing moves the car against its heading, so a nose pointing left carries it right.
    const float across = -std::sin(heading / engine::kRadToDeg);
    return (offset >= reach && across > 0.0f) || (offset <= -reach && across < 0.0f);
}

float keepTurnOffCorner(float target, float offset, float heading, float reach, float toCorner) {
    if (toCorner <= 0.0f || reach <= 0.0f) return target;
    // A metre at least: right at the kerb line the hold is all but gone.
    const float ahead = std::max(toCorner, 1.0f);
    const float widestRight = std::atan2(reach - offset, ahead) * engine::kRadToDeg - heading;
    const float widestLeft = std::atan2(-reach - offset, ahead) * engine::kRadToDeg - heading;
    // A positive reach keeps the left limit below the right one, as clamp requires. With offset 0,
    // heading 0, reach 2 and 2 to the corner, a target of 60 becomes 45.
    return std::clamp(target, widestLeft, widestRight);
}

std::optional<int> exitPosition(std::string_view name) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && blank(name.front())) name.remove_prefix(1);
    while (!name.empty() && blank(name.back())) name.remove_suffix(1);
    // from_chars accepts no leading plus, so " +3 " gives 3 while "3a" gives nothing.
    if (!name.empty() && name.front() == '+') name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    int value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<int> drawJunctionExit(int maxWays, const std::function<bool(int)>& acceptable, engine::Random& random,
                                    int& lastDraw, int maxDraws) {
    for (int draw = 0; draw < maxDraws; ++draw) {
        const int r = random.rangeInclusive(1, maxWays);
        lastDraw = r;
        // A draw above 4 still uses up one of maxDraws.
        if (r > 4) continue;
        if (acceptable(r)) return r;
    }
    // Unlucky or impossible: take the first exit that works, if any does.
    for (int r = 1; r <= std::min(maxWays, 4); ++r)
        if (acceptable(r)) return r;
    return std::nullopt;
}

}  // namespace traffic
