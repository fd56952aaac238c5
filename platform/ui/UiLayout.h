// platform/ui/UiLayout.h — turns canvases, anchors and transforms into screen rectangles.
//
// Results are computed when asked (a dozen widgets deep at most), so they are never stale:
// a rectangle read right after the screen was resized or a widget was moved is already the
// new one. Reading a widget's rectangle also lays out its transform and its ancestors'.
#pragma once

#include <functional>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/ui/ScreenRect.h"

namespace engine {

class Canvas;
class GameObject;

class UiLayout {
public:
    // The outermost canvas on the object or above it; nullptr when there is none.
    static Canvas* canvasOf(const GameObject& object);
    // nullopt when the object is not below a canvas.
    static std::optional<ScreenRect> screenRect(const GameObject& object);
    static std::optional<glm::vec2> screenPosition(const GameObject& object);  // the pivot
    // Screen pixels per reference pixel for the object (its canvas's scale times the scale
    // of its transforms); nullopt when not below a canvas.
    static std::optional<glm::vec2> pixelScale(const GameObject& object);

    // Lays out the whole canvas, hidden objects included.
    static void layout(Canvas& canvas);
    // Every object of the canvas in draw order (back to front: parents before children,
    // earlier siblings before later ones) with its screen rectangle. Hidden objects and what
    // is below them are skipped unless includeHidden.
    static void visit(Canvas& canvas, bool includeHidden,
                      const std::function<void(GameObject&, const ScreenRect&)>& fn);

    // Unscaled rectangle and pivot of an object, and the map to the screen that the scales
    // of it and its ancestors make: screen = scale * p + offset.
    struct Frame {
        ScreenRect rect;
        glm::vec2 pivot{0.0f};
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
        float units = 1.0f;  // the canvas's scale factor
        ScreenRect onScreen() const;
        glm::vec2 toScreen(glm::vec2 p) const { return scale * p + offset; }
    };

private:
    static std::optional<Frame> frameOf(const GameObject& object);
    static Frame rootFrame(Canvas& canvas);
    static Frame childFrame(const Frame& parent, GameObject& child);
    static void walk(GameObject& object, const Frame& frame, bool includeHidden, bool writeOnly,
                     const std::function<void(GameObject&, const ScreenRect&)>& fn);
};

}  // namespace engine
