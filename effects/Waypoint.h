// effects/Waypoint.h — an invisible position marker: a renderer on it (there to place it in the
// editor) is switched off when the scene starts.
#pragma once

#include "platform/core/Component.h"

class Waypoint : public engine::Component {
public:
    void start() override;
};
REFLECT(Waypoint)
