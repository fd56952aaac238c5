/*
 * Polls the drive component each late update and once on enabling, so the label is not left stale
 * until the first frame step.
 */
#include "player/Speedometer.h"

#include <cmath>
#include <string>

#include "platform/kit/VehicleDrive.h"

void Speedometer::onEnable() { refresh(); }

void Speedometer::lateUpdate() { refresh(); }

void Speedometer::refresh() {
    engine::GameObject* measured = vehicle.get();
    auto* drive = measured ? measured->getComponent<engine::VehicleDrive>() : nullptr;
    // The sign goes before rounding: -42.6 shows as 43. A standing vehicle also gives 0, but its
    // label reads "0" rather than blank.
    shown_ = drive ? static_cast<int>(std::lround(std::fabs(drive->speedKmh()))) : 0;
    if (engine::Text* label = readout.get()) label->setText(drive ? std::to_string(shown_) : "");
}
