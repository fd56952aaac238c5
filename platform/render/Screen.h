// platform/render/Screen.h — the size of the game's screen in pixels.
//
// One screen per process: the window presenter sets it when the window opens or is resized;
// headless runs keep the default 1280×720. Screen points are in pixels, x to the right and
// y downwards from the top-left corner (the way window and touch events report them).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    static glm::vec2 size();
    static float aspect();
    // Sizes below 1 pixel are refused (logged) and the old size stays.
    static bool setSize(int width, int height);
};

}  // namespace engine
