/*
 * Reads and moves a widget in screen pixels, leaving the layout arithmetic to UiLayout. Both moves
 * end in setScreenPosition, which writes the transform and then has the layout take it in.
 */
#include "platform/ui/RectLayout.h"

#include "platform/core/Log.h"
#include "platform/ui/UiLayout.h"

namespace engine {

ScreenRect RectLayout::screenRect() const { return UiLayout::screenRect(gameObject()).value_or(ScreenRect{}); }

glm::vec2 RectLayout::screenPosition() const {
    return UiLayout::screenPosition(gameObject()).value_or(glm::vec2(0.0f));
}

void RectLayout::setScreenPosition(glm::vec2 screenPoint) {
    if (!UiLayout::screenPosition(gameObject())) {
        log::warn("RectLayout on " + gameObject().path() + " is not below a canvas; it cannot be moved on the screen");
        return;
    }
    Transform& t = transform();
    // Only x and y come from the screen point; the depth is kept.
    t.setPosition({screenPoint.x, screenPoint.y, t.position().z});
    UiLayout::screenPosition(gameObject());  // takes the move into anchoredPosition
}

void RectLayout::moveTo(Ref<GameObject> marker) {
    GameObject* m = marker.get();
    if (!m) return;  // an empty marker leaves the widget where it is
    const auto p = UiLayout::screenPosition(*m);
    // A marker without a layout position lends its transform's x and y, read as screen pixels.
    setScreenPosition(p ? *p : glm::vec2(m->transform().position()));
}

}  // namespace engine
