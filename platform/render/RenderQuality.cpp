/*
 * Holds the process-wide graphics level, Medium until set, and clamps stored numbers: -1 becomes
 * Low and 7 becomes High.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>

namespace engine {
namespace {
GraphicsQuality g_level = GraphicsQuality::Medium;
}  // namespace

GraphicsQuality RenderQuality::level() { return g_level; }
void RenderQuality::setLevel(GraphicsQuality level) { g_level = level; }
GraphicsQuality RenderQuality::fromNumber(int number) { return static_cast<GraphicsQuality>(std::clamp(number, 0, 2)); }

}  // namespace engine
