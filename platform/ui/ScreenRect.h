// platform/ui/ScreenRect.h — an axis-aligned rectangle in screen pixels (y down).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

struct ScreenRect {
    glm::vec2 min{0.0f};  // top-left corner
    glm::vec2 max{0.0f};  // bottom-right corner

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Edges included on the top-left, excluded on the bottom-right, so that two widgets
    // side by side never both take a touch on their shared edge.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace engine
