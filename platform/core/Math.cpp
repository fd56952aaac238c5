/*
 * Rotation and stepping helpers over glm types, with angles in and out in degrees. fromEuler and
 * toEuler share one order of axes and must change together. The stepping functions return the
 * target itself once it is within reach, so repeated steps end exactly on it.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// This glm constructor takes w first.
Quat identityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat fromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat pitch = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat yaw = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat roll = glm::angleAxis(r.z, Vec3(0, 0, 1));
    // The rightmost factor acts first: roll, then pitch, then yaw.
    return glm::normalize(yaw * pitch * roll);
}

namespace {
float wrapDegrees(float d) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below.
    float w = std::fmod(d, 360.0f);
    if (w < 0.0f) w += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360; this brings it back to 0.
    if (w >= 360.0f) w -= 360.0f;
    return w;
}
}  // namespace

Vec3 toEuler(const Quat& qIn) {
    // Rotation matrix of yaw*pitch*roll: m[col][row] in glm. With R = Ry * Rx * Rz:
    //   R[2][1] (row 1, col 2) = -sin(pitch)
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // Rounding can push the value slightly past 1, where asin would return NaN.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch, yaw, roll;
    // The limit is about 89.7 degrees of pitch. Beyond it, the terms used for yaw and roll shrink
    // towards zero and their angles become unreliable.
    if (std::abs(sinPitch) < 0.99999f) {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold roll into yaw.
        pitch = sinPitch > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)), wrapDegrees(glm::degrees(roll))};
}

float yawOf(const Quat& q) {
    const Vec3 f = q * kForward;
    // A vertical forward has no horizontal direction to measure, so yaw comes from the Euler
    // angles.
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return toEuler(q).y;
    return wrapDegrees(glm::degrees(std::atan2(f.x, f.z)));
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    if (glm::length(forwardIn) < 1e-9f) return identityRotation();
    const Vec3 f = glm::normalize(forwardIn);
    // With up (0,1,0) and forward (0,0,1) this gives (1,0,0), and the result is the identity.
    Vec3 right = glm::cross(upIn, f);
    if (glm::length(right) < 1e-6f) {
        // Forward parallel to up: any right axis will do; pick one that is stable.
        right = glm::cross(std::abs(f.y) < 0.9f ? kWorldUp : kRight, f);
    }
    right = glm::normalize(right);
    const Vec3 up = glm::cross(f, right);
    glm::mat3 m;
    m[0] = right;
    m[1] = up;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float quatDot(const Quat& a, const Quat& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

float angleBetween(const Quat& a, const Quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle: 0.7071 gives 90 degrees.
    const float d = std::min(std::abs(quatDot(a, b)), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    if (maxDegrees <= 0.0f) return from;
    // For 90 degrees apart and a step of 30, this moves a third of the way.
    return glm::slerp(from, to, maxDegrees / angle);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 delta = target - current;
    const float dist = glm::length(delta);
    // The zero test matters for a negative step, where equal points would otherwise divide by
    // zero.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + delta / dist * maxDistance;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool approximatelyEqual(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 0.00001f; }

bool approximatelyEqual(const Quat& a, const Quat& b) { return quatDot(a, b) > 0.999999f; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // At t = 0.25, h is 0.1875 - 0.03125 = 0.15625, so going from 0 to 8 gives 1.25.
    const float h = 3.0f * t * t - 2.0f * t * t * t;
    return to * h + from * (1.0f - h);
}

}  // namespace engine
