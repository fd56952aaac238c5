/*
 * Registers the Animator and PoseRig types with the shared type registry in a single call.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

void registerAnimTypes() {
    TypeRegistry::instance().add<Animator>();
    TypeRegistry::instance().add<PoseRig>();
}

}  // namespace engine
