// platform/physics/PhysicsTypes.h — the plain data the physics backend takes and gives back.
//
// Units: metres, kilograms, seconds, radians. Frame: x right, y up, z forward; rotations are
// glm quaternions. Sizes are world sizes: a caller with scaled objects passes scaled sizes.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

class Body;
class Collider;

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

// ---- shapes -----------------------------------------------------------------------------------

struct BoxShape {
    glm::vec3 halfExtents{0.5f};
};
struct SphereShape {
    float radius = 0.5f;
};
// Along the collider's local y; `height` is end to end, caps included (at least 2 * radius).
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;
};
// Along the collider's local y.
struct CylinderShape {
    float radius = 0.5f;
    float height = 2.0f;
};
// Triangles, three indices each. Static only: a mesh on a body is refused.
// A mesh trigger reports bodies touching its surface, not bodies wholly inside it.
struct MeshShape {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
};

using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, CylinderShape, MeshShape>;

// ---- bodies and colliders --------------------------------------------------------------------

// Dynamic: moved by forces. Kinematic: moved by the caller through setPose, pushes dynamic
// bodies, feels nothing. Static: does not move by itself (may be teleported).
enum class BodyType { Dynamic, Kinematic, Static };

// How a force-like quantity is applied. Force and Acceleration act over the coming step;
// Impulse and VelocityChange change the velocity at once. Acceleration and VelocityChange
// ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct BodyDesc {
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;  // dynamic bodies need mass > 0
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // In the body's frame. Stays where it is put: toggling colliders does not move it.
    glm::vec3 centreOfMass{0.0f};
    float linearDrag = 0.0f;    // velocity *= 1 - drag * dt each step, never below 0
    float angularDrag = 0.05f;  // same rule for the angular velocity
    bool useGravity = true;
    void* owner = nullptr;
};

struct ColliderDesc {
    Shape shape = BoxShape{};
    // On a body: the pose relative to the body. On its own: the pose in the world.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool trigger = false;
    bool enabled = true;
    int layer = 0;  // 0..31
    // Surface response. A body with several solid colliders uses its first enabled one's values.
    float friction = 0.5f;
    float restitution = 0.0f;
    void* owner = nullptr;
};

// ---- events ------------------------------------------------------------------------------------

enum class EventKind { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };

// One receiver's view of one pair: `collider` receives, `other` is the collider it met.
// Contact data (point, normal, relative speed) is filled for CollisionEnter only; the normal
// points from `other` towards `collider`, the speed is that of the two bodies' surfaces at the
// contact point relative to each other just before the step; the impact speed is its part
// along the normal with which they close on each other (0 when they part or slide).
struct Event {
    EventKind kind = EventKind::TriggerEnter;
    Collider* collider = nullptr;
    Collider* other = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float relativeSpeed = 0.0f;
    float impactSpeed = 0.0f;
};

// ---- rays --------------------------------------------------------------------------------------

struct RayHit {
    float distance = 0.0f;  // from the origin, world units
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, facing the ray
    Collider* collider = nullptr;
};

// ---- vehicles ----------------------------------------------------------------------------------

// Suspension and tyre settings. Defaults suit a 1000–1500 kg car.
struct WheelTuning {
    float suspensionStiffness = 20.0f;
    float suspensionCompression = 4.4f;  // damping while compressing
    float suspensionDamping = 2.3f;      // damping while extending
    float maxSuspensionTravel = 0.5f;    // metres
    float maxSuspensionForce = 6000.0f;
    float frictionSlip = 10.5f;
    float rollInfluence = 0.1f;  // 0 = no roll from cornering forces, 1 = full
};

struct WheelDesc {
    glm::vec3 connectionPoint{0.0f};  // in the chassis body's frame (top of the suspension)
    float suspensionRestLength = 0.3f;
    float radius = 0.35f;
    bool steering = false;  // front wheel
    WheelTuning tuning{};
};

struct WheelPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // steering and spin included
};

}  // namespace engine::physics
