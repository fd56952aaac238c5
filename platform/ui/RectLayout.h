// platform/ui/RectLayout.h — where a widget sits inside its parent's rectangle.
//
// Coordinates follow the screen: x to the right, y downwards. Anchors are fractions of the
// parent rectangle: (0, 0) its top-left corner, (1, 1) its bottom-right. With both anchors at
// one point the widget keeps its size (`sizeDelta`) at a fixed offset from that point; with
// anchors apart it stretches with the parent, `sizeDelta` adding to the anchored span.
// `pivot` is the widget's own reference point (fractions of its rectangle);
// `anchoredPosition` is the pivot's offset from the anchor point. Sizes and offsets are in
// reference pixels (see Canvas.h).
//
// A laid-out widget's transform holds its pivot in screen pixels (its position relative to
// the parent's pivot), so `transform().setPosition(marker->transform().position())` moves it
// onto another widget, and tweens that move or scale the transform move or scale the widget:
// a moved transform is taken into `anchoredPosition` at the next layout. The scale of a
// widget's transform scales it, and its children, about its pivot. Objects below a canvas
// without a RectLayout fill their parent's rectangle, shifted by their transform's position.
// Rotation is not part of the layout. The scene's "position" of a widget with a RectLayout is
// replaced by the layout's when it is first laid out; a copy of a widget (instantiate) starts
// where its layout puts it.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Vec2Traits.h"

namespace engine {

class RectLayout : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // In screen pixels; an empty rectangle when the object is not below a canvas.
    ScreenRect screenRect() const;
    // The pivot in screen pixels.
    glm::vec2 screenPosition() const;
    void setScreenPosition(glm::vec2 screenPoint);
    void moveToScreenPoint(float x, float y) { setScreenPosition({x, y}); }
    // Puts this widget's pivot where the marker object's pivot (or position) is.
    void moveTo(Ref<GameObject> marker);

private:
    friend class UiLayout;
    bool synced_ = false;        // the transform has been laid out at least once
    glm::vec2 syncedLocal_{0};   // the local position the last layout wrote
};
REFLECT(RectLayout, FIELD(anchorMin), FIELD(anchorMax), FIELD(pivot), FIELD(anchoredPosition), FIELD(sizeDelta),
        OPERATION(moveToScreenPoint), OPERATION(moveTo))

}  // namespace engine
