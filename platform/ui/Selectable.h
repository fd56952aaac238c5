// platform/ui/Selectable.h — what every control shares: the interactable flag, its look per
// state, and the pointer events the UI system delivers.
//
// A control takes input only while it is interactable, enabled and on a shown object. Its
// image on the same object is drawn in its colour times the state's tint (pressed, disabled).
// One pointer (a finger or the mouse) holds a control at a time; two fingers can hold two
// controls.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor = Color::grey(0.78f);
    Color disabledColor = Color::grey(0.78f, 0.5f);

    bool acceptsInput() const { return interactable && isActiveAndEnabled(); }
    // Pressed: held by a pointer (or in the middle of a scripted click).
    virtual bool isPressed() const { return false; }
    Color tint() const;
    // Whether a screen point is on the control (its screen rectangle).
    bool contains(glm::vec2 screenPoint) const;
    ScreenRect screenRect() const;

    // ---- from the UI system ----
    // A pointer went down on the control; false = not taken.
    virtual bool pointerDown(glm::vec2 /*screenPoint*/) { return acceptsInput(); }
    virtual void pointerDrag(glm::vec2 /*screenPoint*/) {}
    // The holding pointer came up, `over` the control or not.
    virtual void pointerUp(glm::vec2 /*screenPoint*/, bool /*over*/) {}
    // The hold ended without a release (the control was hidden or made non-interactable).
    virtual void pointerCancel() {}
};
REFLECT(Selectable, FIELD(interactable), FIELD(normalColor), FIELD(pressedColor), FIELD(disabledColor))

}  // namespace engine
