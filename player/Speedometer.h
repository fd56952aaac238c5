// player/Speedometer.h — a vehicle's speed on a HUD label: whole km/h, forwards or backwards
// alike, from the vehicle's drive component. Blank while it measures no vehicle.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class Speedometer : public engine::Component {
    REFLECTED(Speedometer);

public:
    engine::Ref<engine::Text> readout;
    engine::Ref<engine::GameObject> vehicle;  // whose speed: the root with the drive component

    // The speed shown, km/h (0 without a vehicle).
    int shownSpeed() const { return shown_; }

    void onEnable() override;
    void lateUpdate() override;

private:
    void refresh();

    int shown_ = 0;
};
REFLECT(Speedometer, FIELD(readout), FIELD(vehicle), READONLY(shown_, shownSpeed))
