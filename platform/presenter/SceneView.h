// platform/presenter/SceneView.h — turns the running world into what the renderer draws.
#pragma once

#include <vector>

#include "platform/presenter/Renderer.h"

namespace engine {

class World;

// Cameras drawn as insets over the main view (the minimap), in depth order.
struct InsetView {
    gfx::CameraView camera;
    gfx::Viewport viewport;  // GL pixels, origin bottom-left
    glm::vec4 background{0.0f};
};

// Every shown, enabled renderer of the world as draw items, and the view of the main camera
// (a default view over the origin when there is none); with `insets`, the inset views too, all
// in one walk over the scene.
void gatherScene(World& world, int width, int height, std::vector<gfx::DrawItem>& items, gfx::CameraView& camera,
                 std::vector<InsetView>* insets = nullptr);

// The inset views alone.
std::vector<InsetView> gatherInsets(World& world, int width, int height);

}  // namespace engine
