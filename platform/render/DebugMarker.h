// platform/render/DebugMarker.h — the colour the debug view draws an object's gizmos in (a
// vehicle's sensing rays start at its ray point, which carries the marker).
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace engine {

class DebugMarker : public Component {
public:
    Color color = Color::white();
};
REFLECT(DebugMarker, FIELD(color))

}  // namespace engine
