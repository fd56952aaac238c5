// platform/kit/SignalLamp.h — a traffic light: shows the signal state of a path node on its
// renderer (Go green, Wait amber, Stop red), so the player sees why traffic stops.
#pragma once

#include "platform/core/Component.h"
#include "platform/kit/PathNode.h"
#include "platform/render/Color.h"

namespace engine {

class SignalLamp : public Component {
public:
    Ref<PathNode> node;
    Color goColor{0.1f, 0.85f, 0.2f, 1.0f};
    Color waitColor{1.0f, 0.7f, 0.05f, 1.0f};
    Color stopColor{0.9f, 0.08f, 0.05f, 1.0f};

    // The colour for a signal state.
    Color colorFor(TrafficMode mode) const;
    void lateUpdate() override;
};
REFLECT(SignalLamp, FIELD(node), FIELD(goColor), FIELD(waitColor), FIELD(stopColor))

}  // namespace engine
