/*
 * Polls the node's signal on each late update and tints the Renderer on this same object; without
 * a node or renderer the colour is left alone.
 */
#include "platform/kit/SignalLamp.h"

#include "platform/render/MeshRenderer.h"

namespace engine {

Color SignalLamp::colorFor(TrafficMode mode) const {
    switch (mode) {
        case TrafficMode::Go: return goColor;
        case TrafficMode::Wait: return waitColor;
        case TrafficMode::Stop: return stopColor;
    }
    // A value outside the enum ends up here and shows as Stop.
    return stopColor;
}

void SignalLamp::lateUpdate() {
    const PathNode* n = node.get();
    Renderer* lamp = getComponent<Renderer>();
    if (!n || !lamp) return;
    lamp->setColor(colorFor(n->trafficMode));
}

}  // namespace engine
