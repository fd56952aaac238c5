// player/MinimapHandler.h — keeps a map icon over the object it sits on, at a fixed height
// above the minimap's ground plane, where the overhead minimap camera sees it. An icon that
// must be seen over the others (the player's, over the vehicle the player drives) floats
// `iconLift` higher.
#pragma once

#include "platform/core/Component.h"

class MinimapHandler : public engine::Component {
public:
    // How far above the map plane the icon floats.
    static constexpr float kIconHeight = 10.0f;

    engine::Ref<engine::GameObject> mapIcon;
    engine::Ref<engine::GameObject> mapPlan;
    engine::Ref<engine::GameObject> go;  // kept for the scenes; the game does not read it
    float iconLift = 0.0f;

    void update() override;
};
REFLECT(MinimapHandler, FIELD(mapIcon), FIELD(mapPlan), FIELD(go), FIELD(iconLift))
