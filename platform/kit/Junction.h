// platform/kit/Junction.h — a junction node: up to four exits, each the end or start node of a
// connected road. An exit's object name is its position number along its road ("1" = the
// road's first node), which tells a vehicle in which direction to drive it. `wayNMode` says
// whether that road is one-way (0) or two-way (any other value). Signal timing lives in the
// junction's JunctionSignals. `crossingSpeed` (km/h, 0 = none) is the speed computer drivers
// keep to from their last road node before the junction until they have left it: slow enough
// for the tightest turn, since a driver only picks its exit once it is in the junction.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class Junction : public Component {
public:
    int ways = 0;  // exit count: way1 .. way<ways>
    Ref<Transform> way1;
    Ref<Transform> way2;
    Ref<Transform> way3;
    Ref<Transform> way4;
    int way1Mode = 0;
    int way2Mode = 0;
    int way3Mode = 0;
    int way4Mode = 0;
    float crossingSpeed = 0.0f;

    // Exit n (1..4); nullptr when unset or out of range.
    Transform* way(int n) const;
    // Mode of exit n; 0 (one-way) out of range.
    int wayMode(int n) const;
};
REFLECT(Junction, FIELD(ways), FIELD(way1), FIELD(way2), FIELD(way3), FIELD(way4), FIELD(way1Mode), FIELD(way2Mode),
        FIELD(way3Mode), FIELD(way4Mode), FIELD(crossingSpeed))

}  // namespace engine
