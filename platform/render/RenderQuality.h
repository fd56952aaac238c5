// platform/render/RenderQuality.h — how much the renderer spends on a frame: low, medium or high.
//
// One level per process, like the screen size: the game sets it from the player's choice and the
// presenter reads it every frame, so a change shows in the next frame. What each level draws
// (shadow cascades, their resolution and reach, the render scale) is the presenter's table
// (platform/presenter/Renderer.h).
#pragma once

namespace engine {

enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };

class RenderQuality {
public:
    static GraphicsQuality level();
    static void setLevel(GraphicsQuality level);
    // A stored number: anything outside 0..2 is held to the nearest level.
    static GraphicsQuality fromNumber(int number);
};

}  // namespace engine
