// platform/presenter/DevOverlay.h — the developer overlay (F1): frame costs, draw calls, object
// counts and an inspector of the selected object's component fields, read through the field
// registry (the same declarations that load scenes and serve the script's print).
#pragma once

#include <string>

#include <glm/glm.hpp>

union SDL_Event;
struct SDL_Window;

namespace engine {

class World;
class GameObject;

class DevOverlay {
public:
    bool init(SDL_Window* window, void* glContext, std::string& error);
    void shutdown();
    // Returns true when the overlay takes the event (the game should not see it).
    bool handleEvent(const SDL_Event& event);
    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }

    struct Stats {
        double renderMs = 0;
        int drawCalls = 0;
        int itemsDrawn = 0;
    };
    // Starts the ImGui frame (the HUD draws into it too) and ends it after the overlay.
    void beginFrame();
    void draw(World& world, const Stats& stats);
    // The debug view's lines of this frame, projected with the main camera, under the HUD.
    void drawDebugLines(const World& world, const glm::mat4& viewProjection, int width, int height);
    void endFrame();

private:
    void drawTree(GameObject& object);
    bool ready_ = false;
    bool visible_ = false;
    const GameObject* selected_ = nullptr;
    std::string selectedPath_;
};

}  // namespace engine
