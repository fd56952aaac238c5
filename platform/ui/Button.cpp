#include "platform/ui/Button.h"

namespace engine {

bool Button::press() {
    if (!acceptsInput()) return false;
    pressed_ = true;
    invokeAll(onPress);
    return true;
}

bool Button::release() {
    if (!pressed_) return false;
    pressed_ = false;
    invokeAll(onRelease);
    return true;
}

bool Button::click() {
    if (!acceptsInput()) return false;
    const bool held = pressed_;
    if (!held) press();
    release();
    invokeAll(onClick);
    return true;
}

bool Button::pointerDown(glm::vec2) { return !pressed_ && press(); }

void Button::pointerUp(glm::vec2, bool over) {
    // A scripted click in the middle of the hold has already released it: no second click.
    if (release() && over && acceptsInput()) invokeAll(onClick);
}

}  // namespace engine
