// platform/ui/KeyShortcut.h — a keyboard key that works the button on the same object: the key
// going down presses it, coming up releases it and clicks it. It works only while the button
// takes input (shown, enabled, interactable), so a key for a control the HUD has hidden does
// nothing, exactly as a finger on the hidden control would. Two controls may share a key: the
// one with `yieldTo` steps aside while that other control is shown.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {

class KeyShortcut : public Component {
public:
    std::string key;  // a key name as scripts write it: "g", "space", "enter" ...
    Ref<GameObject> yieldTo;  // while this object is shown, the key is its control's, not this one's

    void awake() override;
    void update() override;

private:
    int key_ = -1;  // the parsed key; -1 when the name is none the keyboard has
    bool held_ = false;
};
REFLECT(KeyShortcut, FIELD(key), FIELD(yieldTo))

}  // namespace engine
