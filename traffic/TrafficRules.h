// traffic/TrafficRules.h — the driver's arithmetic, kept apart from scene objects so each rule
// can be checked on its own: where the six sensing rays point, how the lane offset is drawn,
// how a junction exit is drawn (with a bound, so a badly built junction cannot hang a frame)
// and how an exit's name tells the direction of travel.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace traffic {

// One sensing ray in the frame of the vehicle's ray point (x right, z forward).
struct SensingRay {
    engine::Vec3 origin;     // local start point
    engine::Vec3 direction;  // local direction, not normalised
    float maxDistance;       // may be negative for the back ray: it then looks along `direction`
};

enum class RayRole { Left, Centre, Right, Back };

inline constexpr int kSensingRayCount = 6;

// Rays 0..5: left, centre, right, far left, back, far right.
RayRole rayRole(int index);
SensingRay sensingRay(int index, float rayCastLentgh, float rayCastAngle, float rayCastBackLentgh);

// The lane offset drawn when a vehicle takes a node as its current one. `maxWidthDistance` is
// the cached road width of the last draw: an unchanged width keeps the offset (the test is
// made against the node's unclamped width, so a two-way road wider than 20 draws every time).
struct LaneOffset {
    float widthDistance = 0.0f;
    float minWidthDistance = 0.0f;
    float maxWidthDistance = 0.0f;
};
// Returns true when a new offset was drawn.
bool refreshLaneOffset(LaneOffset& lane, bool oneWay, float nodeWidth, engine::Random& random);

// How far right an avoidance swerve may aim, in degrees of the vehicle's own frame as the target
// angle is: the swerve may carry the vehicle towards the side of the road, but not past `reach`
// (metres either side of the road line, where the vehicle's centre keeps clear of the kerb). A
// vehicle `offset` metres right of the line, heading `heading` degrees right of the road, may aim
// at the heading that brings it to the edge `kSwerveLookAhead` metres on, and no further; beyond
// the edge the swerve may only ease the way back. The route's own angle is never cut.
inline constexpr float kSwerveLookAhead = 10.0f;
float keepSwerveOnRoad(float routeAngle, float swerve, float offset, float heading, float reach);

// Whether backing up carries a vehicle `offset` metres right of the road line, heading `heading`
// degrees right of the road, further out than `reach` metres on either side (backwards it moves
// across the line opposite to where its nose points).
bool reverseLeavesRoad(float offset, float heading, float reach);

// How far a vehicle arriving at a junction may aim, in degrees of its own frame: until its centre
// reaches the crossing road's kerb line (`toCorner` metres on), no further either side than
// `reach` metres from the arriving road's line, where its centre clears the corners of the
// crossing. It aims at most at the point where that edge meets the kerb line, so the hold eases
// as the corner comes near and is gone from the corner on. A right turn aimed straight at the
// exit from the stop line would take the car's centre over the corner's kerb.
float keepTurnOffCorner(float target, float offset, float heading, float reach, float toCorner);

// Position of an exit node along its path, from the node's name ("1" = first node). Decimal
// digits with an optional sign and surrounding blanks; anything else is no number.
std::optional<int> exitPosition(std::string_view name);
// An exit at the first node of its road is driven towards each node's next one; an exit at a
// later node towards each node's previous one.
inline bool drivenBackwards(int position) { return position >= 2; }

// Draws a junction exit number in 1..maxWays until `acceptable` says yes. Draws above 4 are
// repeated (a junction has four exits at most). At most `maxDraws` draws are made; after that
// the exits 1..4 are tried in order, so a junction whose every exit leads back still gives an
// answer without hanging. `lastDraw` receives every number drawn (the last one stays).
// nullopt when no exit is acceptable at all.
inline constexpr int kMaxJunctionDraws = 32;
std::optional<int> drawJunctionExit(int maxWays, const std::function<bool(int)>& acceptable, engine::Random& random,
                                    int& lastDraw, int maxDraws = kMaxJunctionDraws);

}  // namespace traffic
