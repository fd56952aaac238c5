// platform/render/RenderTypes.h — registers the renderers, effects and cameras with the scene
// loader, and checks material names in scene data.
#pragma once

namespace engine {
void registerRenderTypes();
}  // namespace engine
