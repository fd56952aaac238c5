// player/HudControls.h — which of the HUD's on-screen controls show: exactly those that work for
// the player now, worked out every frame (after every update, so what changed in a frame shows
// in that frame's picture) from the player's state:
//
//   on foot        the stick and Jump; Get in while in a vehicle's door zone; Shoot while the
//                  gun is out (an on-foot shooting mission)
//   boarding,      nothing: the sequence plays by itself and takes no input (the pause control,
//   leaving        which is not one of these, stays)
//   seated         the pedals, the wheel buttons and Get out (not while a mission offer waits
//                  for its answer); Fire while the vehicle's mission weapon is out
//   taken away     nothing (the HUD's DisableAllControls: a level's health used up)
//
// Get in and Get out ask the kit to board or leave, which takes a request only when the one
// before is ControlHub::kRequestPause old: they show once it would take theirs.
//
// The same frame keeps the boarding hint out of the way (gone for good once the player boards;
// off while a mission offer shows, back after unless it was closed) and shows the speedometer
// with the seated vehicle's speed.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "player/Speedometer.h"

enum class HudState { OnFoot = 0, Boarding = 1, Seated = 2, Leaving = 3 };
ENGINE_ENUM(HudState, {"OnFoot", 0}, {"Boarding", 1}, {"Seated", 2}, {"Leaving", 3})

class HudControls : public engine::Component {
    REFLECTED(HudControls);

public:
    engine::Ref<engine::GameObject> stick;
    engine::Ref<engine::GameObject> jump;
    engine::Ref<engine::GameObject> getIn;
    engine::Ref<engine::GameObject> shoot;
    std::vector<engine::Ref<engine::GameObject>> pedals;
    std::vector<engine::Ref<engine::GameObject>> wheel;
    engine::Ref<engine::GameObject> getOut;
    engine::Ref<engine::GameObject> fire;
    engine::Ref<engine::GameObject> vehicleHint;
    engine::Ref<Speedometer> speedometer;

    HudState state() const { return state_; }

    void lateUpdate() override;

private:
    void showControls();
    void placeHint(bool offerShowing);

    HudState state_ = HudState::OnFoot;
    bool hintDone_ = false;     // the player boarded (or closed the hint)
    bool hintWaiting_ = false;  // hidden for a mission offer, to come back after it
};
REFLECT(HudControls, FIELD(stick), FIELD(jump), FIELD(getIn), FIELD(shoot), FIELD(pedals), FIELD(wheel), FIELD(getOut),
        FIELD(fire), FIELD(vehicleHint), FIELD(speedometer), READONLY(state_, state), FIELD(hintDone_),
        FIELD(hintWaiting_))
