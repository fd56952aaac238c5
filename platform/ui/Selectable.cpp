/*
 * Picks a control's tint from its state and tests points against its laid-out rectangle.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/UiLayout.h"

namespace engine {

Color Selectable::tint() const {
    // Checked first, so a control made non-interactable while held looks disabled, not pressed.
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

ScreenRect Selectable::screenRect() const { return UiLayout::screenRect(gameObject()).value_or(ScreenRect{}); }

bool Selectable::contains(glm::vec2 screenPoint) const {
    auto r = UiLayout::screenRect(gameObject());
    return r && r->contains(screenPoint);
}

}  // namespace engine
