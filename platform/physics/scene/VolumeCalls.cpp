/*
 * Runs the bound calls when a trigger event passes the tag filter, with a separate latch for
 * entering and leaving.
 */
#include "platform/physics/scene/VolumeCalls.h"

#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

bool VolumeCalls::accepts(Collider& other) const {
    if (tag.empty()) return true;
    if (other.gameObject().tag == tag) return true;
    const Rigidbody* rb = other.attachedRigidbody();
    return rb && rb->gameObject().tag == tag;
}

void VolumeCalls::onTriggerEnter(Collider& other) {
    // A rejected collider leaves entered_ unset, so it does not spend the single run.
    if (!accepts(other) || (once && entered_)) return;
    entered_ = true;
    invokeAll(onEnter);
}

void VolumeCalls::onTriggerExit(Collider& other) {
    if (!accepts(other) || (once && exited_)) return;
    exited_ = true;
    invokeAll(onExit);
}

}  // namespace engine
