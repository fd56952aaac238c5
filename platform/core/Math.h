// platform/core/Math.h — the game's frame and the helpers its components rely on.
//
// Frame: x right, y up, z forward (left-handed, as the game's designers think of it). glm's
// arithmetic is used as is; only the interpretation of the axes is ours.
// Euler angles are in degrees, (pitch about x, yaw about y, roll about z), applied roll first,
// then pitch, then yaw: q = yaw * pitch * roll. A positive yaw turns +z towards +x (to the right);
// a positive pitch tips +z downwards.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr float kRadToDeg = 57.29578f;

Quat identityRotation();
Quat fromEuler(const Vec3& degrees);
// Euler angles of a rotation in the convention above, each in [0, 360).
Vec3 toEuler(const Quat& q);
// Yaw in degrees of where the rotation's forward axis points on the ground plane.
float yawOf(const Quat& q);

// Rotation whose forward axis is `forward` and whose up axis leans towards `up`.
// A zero forward gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = kWorldUp);

// Steps `from` towards `to` by at most maxDegrees; lands exactly on `to` when within one step.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Steps by at most maxDistance; lands exactly on the target when within one step.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// Scalar form: returns the target exactly when |target - current| <= maxDelta.
float moveTowards(float current, float target, float maxDelta);

// Angle in degrees between two rotations (0..180).
float angleBetween(const Quat& a, const Quat& b);

// The approximate equality the game uses for "arrived": positions closer than 0.00001 units,
// rotations whose quaternion dot product exceeds 0.999999 (plain dot, no absolute value).
bool approximatelyEqual(const Vec3& a, const Vec3& b);
bool approximatelyEqual(const Quat& a, const Quat& b);

float quatDot(const Quat& a, const Quat& b);

// clamp t to 0..1, h = 3t^2 - 2t^3, result = to*h + from*(1-h).
float smoothStep(float from, float to, float t);

float clamp01(float v);

}  // namespace engine
