#include "platform/presenter/SceneView.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"

namespace engine {

void gatherScene(World& world, int width, int height, std::vector<gfx::DrawItem>& items, gfx::CameraView& camera) {
    (void)world;
    items.clear();
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 16.0f / 9.0f;
    camera.position = {0.0f, 12.0f, -20.0f};
    // Our frame is left-handed (z forward); glm's view is right-handed: mirror x in the view.
    camera.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) *
                  glm::lookAt(camera.position, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
}

}  // namespace engine
