/*
 * Polls one key each frame and works the Button on the same object with it: awake parses the name,
 * update presses and later clicks.
 */
#include "platform/ui/KeyShortcut.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace engine {

void KeyShortcut::awake() {
    if (auto parsed = parseKey(key)) {
        key_ = static_cast<int>(*parsed);
    } else {
        key_ = -1;
        log::warn("KeyShortcut on " + gameObject().path() + ": no key is named '" + key + "'");
    }
}

void KeyShortcut::update() {
    if (key_ < 0) return;
    Button* button = gameObject().getComponent<Button>();
    if (!button) return;
    const Key k = static_cast<Key>(key_);
    const GameObject* other = yieldTo.get();
    // Stepping aside only blocks a new press; a key already held is still let go below.
    const bool steppedAside = other && other->activeInHierarchy();
    if (!held_ && !steppedAside && Input::getKey(k)) {
        // A refused press leaves held_ false, so it is tried again next frame while the key stays
        // down.
        held_ = button->press();
    } else if (held_ && !Input::getKey(k)) {
        held_ = false;
        // The press may have been dropped meanwhile (the control hidden under the finger).
        if (button->pressed()) button->click();
    }
}

}  // namespace engine
