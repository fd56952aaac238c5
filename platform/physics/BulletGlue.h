// platform/physics/BulletGlue.h — conversions between glm and Bullet, and how our objects are
// found again from Bullet's (internal to platform/physics).
#pragma once

#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

// btCollisionObject user index: what its user pointer points at.
inline constexpr int kBodyTag = 0x0b0d;      // a Body (its compound of solid colliders)
inline constexpr int kColliderTag = 0x0c01;  // a Collider with an object of its own

inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

inline bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// A usable rotation: finite and not (near) zero; normalised by the caller.
inline bool usableRotation(const glm::quat& q) { return finite(q) && glm::length(q) > 1e-6f; }

}  // namespace engine::physics
