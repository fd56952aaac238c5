// platform/physics/scene/VolumeCalls.h — scene glue: call operations when something enters or
// leaves this object's trigger volume.
//
//   { "type": "VolumeCalls", "tag": "Player", "once": true,
//     "onEnter": [{ "target": "Gate", "call": "Door.Open" }] }
// `tag` filters what counts (empty: anything); it is tested against the entering collider's
// object and against the object of the Rigidbody it belongs to, so a vehicle tagged on its
// root counts when one of its child colliders goes in. With `once` each list runs at most once.
// Like every physics event these need a collider on this object (or on a child of this
// object's Rigidbody).
#pragma once

#include <string>
#include <vector>

#include "platform/core/CallBinding.h"
#include "platform/core/Component.h"

namespace engine {

class VolumeCalls : public Component {
public:
    std::string tag;
    std::vector<CallBinding> onEnter;
    std::vector<CallBinding> onExit;
    bool once = false;

    // Whether `other` passes the tag filter.
    bool accepts(Collider& other) const;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool entered_ = false;
    bool exited_ = false;
};
REFLECT(VolumeCalls, FIELD(tag), FIELD(onEnter), FIELD(onExit), FIELD(once))

}  // namespace engine
