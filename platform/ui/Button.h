// platform/ui/Button.h — a control that calls bound operations when clicked, pressed or released.
//
// A button on a hidden object, a disabled button or a non-interactable one takes no input.
// Clicks work at time scale 0 (the pause panel's controls).
#pragma once

#include <vector>

#include "platform/core/CallBinding.h"
#include "platform/core/Component.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<CallBinding> onClick;
    // Hold-type controls (fire held, get in): called when the press starts and ends.
    std::vector<CallBinding> onPress;
    std::vector<CallBinding> onRelease;

    // Whether input reaches this button now.
    bool acceptsInput() const { return interactable && isActiveAndEnabled(); }
    // A full press and release; returns false (and does nothing) when the button takes no input.
    bool click();
    bool press();
    bool release();
    bool pressed() const { return pressed_; }

private:
    bool pressed_ = false;
};
REFLECT(Button, FIELD(interactable), FIELD(onClick), FIELD(onPress), FIELD(onRelease))

}  // namespace engine
