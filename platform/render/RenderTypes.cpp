/*
 * Fills the shared type registry with the drawable components and the camera, and ties
 * material-name checks to the material library.
 */
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugMarker.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace engine {

void registerRenderTypes() {
    auto& registry = TypeRegistry::instance();
    registry.add<MeshRenderer>();
    registry.add<ParticleEffect>();
    registry.add<Camera>();
    registry.add<DebugMarker>();
    // The library is fetched inside the lambda, so it is reached when a name is checked, not here.
    MaterialName::validate = [](const std::string& name) { return MaterialLibrary::instance().check(name); };
}

}  // namespace engine
