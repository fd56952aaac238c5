// platform/physics/scene/PhysicsComponents.h — registers the physics component types.
#pragma once

namespace engine {

// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, CylinderCollider, MeshCollider and
// VolumeCalls, by the names scene files use.
void registerPhysicsTypes();

}  // namespace engine
