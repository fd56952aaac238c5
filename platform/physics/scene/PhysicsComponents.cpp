/*
 * Adds the physics components to the shared TypeRegistry, one add call per type. A new component
 * type needs its include and its own call here; the Collider base class is not added itself.
 */
#include "platform/physics/scene/PhysicsComponents.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/CylinderCollider.h"
#include "platform/physics/scene/MeshCollider.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/SphereCollider.h"
#include "platform/physics/scene/VolumeCalls.h"

namespace engine {

void registerPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.add<Rigidbody>();
    r.add<BoxCollider>();
    r.add<SphereCollider>();
    r.add<CapsuleCollider>();
    r.add<CylinderCollider>();
    r.add<MeshCollider>();
    r.add<VolumeCalls>();
}

}  // namespace engine
