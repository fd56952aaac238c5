// platform/ui/Button.h — a control that calls bound operations when clicked, pressed or released.
//
// A button on a hidden object, a disabled button or a non-interactable one takes no input.
// Clicks work at time scale 0 (the pause panel's controls). A touch that goes down on the
// button and comes up over it is a click; coming up elsewhere only releases it. Hiding or
// disabling a held button releases it (onRelease), so a held control never sticks.
#pragma once

#include <vector>

#include "platform/core/CallBinding.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    std::vector<CallBinding> onClick;
    // Hold-type controls (fire held, get in): called when the press starts and ends.
    std::vector<CallBinding> onPress;
    std::vector<CallBinding> onRelease;

    // A full press and release; returns false (and does nothing) when the button takes no input.
    bool click();
    bool press();
    bool release();
    bool pressed() const { return pressed_; }
    bool isPressed() const override { return pressed_; }

    bool pointerDown(glm::vec2 screenPoint) override;
    void pointerUp(glm::vec2 screenPoint, bool over) override;
    void pointerCancel() override { release(); }
    void onDisable() override { release(); }

private:
    bool pressed_ = false;
};
REFLECT(Button, BASE(Selectable), FIELD(onClick), FIELD(onPress), FIELD(onRelease))

}  // namespace engine
