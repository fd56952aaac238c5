/*
 * Keeps the screen size in two file-local integers, which the getters read and only setSize()
 * changes.
 */
#include "platform/render/Screen.h"

#include <string>

#include "platform/core/Log.h"

namespace engine {
namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
glm::vec2 Screen::size() { return {static_cast<float>(g_width), static_cast<float>(g_height)}; }
// The casts keep the fraction: 1280 / 720 gives about 1.78, not 1. The height cannot be 0, as
// setSize() refuses it.
float Screen::aspect() { return static_cast<float>(g_width) / static_cast<float>(g_height); }

bool Screen::setSize(int width, int height) {
    // Both sides are checked before either is stored, so a refused size changes nothing.
    if (width < 1 || height < 1) {
        log::warn("screen size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return false;
    }
    g_width = width;
    g_height = height;
    return true;
}

}  // namespace engine
