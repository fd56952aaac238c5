/*
 * Turns the player's boarding flags and phase into one HudState each frame, then switches the HUD
 * objects on or off to match it. lateUpdate stores the state first, because showControls and
 * placeHint read state_ rather than the phase itself. Either singleton may be null: with no player
 * the state is OnFoot, and with no UIManager the controls count as available.
 */
#include "player/HudControls.h"

#include "level/UIManager.h"
#include "platform/kit/ControlHub.h"
#include "platform/weapons/WeaponRack.h"
#include "player/DriveVehicle.h"

using namespace engine;

namespace {

HudState stateOf(const DriveVehicle* player) {
    if (!player) return HudState::OnFoot;
    // The flag decides before the phase does: once it is set, an Idle status still gives Boarding
    // through the default case.
    if (player->boardingCar()) switch (player->carStatus()) {
            case PlayerCarStatus::Sit: return HudState::Seated;
            case PlayerCarStatus::OutCar:
            case PlayerCarStatus::CloseDoor: return HudState::Leaving;
            default: return HudState::Boarding;
        }
    if (player->boardingBike()) switch (player->bikeStatus()) {
            case PlayerBikeStatus::Sit: return HudState::Seated;
            case PlayerBikeStatus::GettingOff: return HudState::Leaving;
            default: return HudState::Boarding;
        }
    return HudState::OnFoot;
}

// An object under a switched-off parent counts as hidden, as does a null reference.
bool shownNow(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

void showAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const auto& o : objects) show(o, on);
}

}  // namespace

void HudControls::lateUpdate() {
    const DriveVehicle* player = DriveVehicle::instance.get();
    state_ = stateOf(player);
    const UIManager* ui = UIManager::instance.get();
    const bool offerShowing = ui && shownNow(ui->missionPanel);
    showControls();
    placeHint(offerShowing);
    if (Speedometer* meter = speedometer.get()) {
        const bool seated = state_ == HudState::Seated && player;
        // The seated player is a child of the vehicle's seat, so the root of its hierarchy leads
        // to the vehicle.
        meter->vehicle = seated ? Ref<GameObject>(sharedOf(player->gameObject().root())) : Ref<GameObject>();
        meter->gameObject().setActive(seated);
    }
}

void HudControls::showControls() {
    const DriveVehicle* player = DriveVehicle::instance.get();
    const UIManager* ui = UIManager::instance.get();
    const bool available = !(ui && ui->controlsDisabled());
    const bool onFoot = available && state_ == HudState::OnFoot;
    const bool seated = available && state_ == HudState::Seated;
    // The kit takes a request to board or leave only when the one before is old enough.
    const ControlHub* hub = ControlHub::manager.get();
    // With no hub nothing holds requests back; otherwise any timer value but exactly zero hides
    // both getIn and getOut.
    const bool requestTaken = !hub || hub->drivingTimer() == 0.0f;

    show(stick, onFoot);
    show(jump, onFoot);
    show(getIn, onFoot && requestTaken && player && player->inHandleZone());
    show(shoot, onFoot && ui && shownNow(ui->playerGun));

    show(getOut, seated && requestTaken && !(ui && shownNow(ui->missionPanel)));
    showAll(pedals, seated);
    showAll(wheel, seated);
    // Fire works while the boarded vehicle's launcher for the mission's weapon is out.
    const WeaponRack* rack = player ? player->boardedWeapon() : nullptr;
    const GameObject* weapon = rack && ui ? rack->launcher(ui->gun) : nullptr;
    show(fire, seated && weapon && weapon->activeInHierarchy());
}

void HudControls::placeHint(bool offerShowing) {
    GameObject* hint = vehicleHint.get();
    if (!hint) return;
    // Nothing here clears this again, so boarding during an offer also keeps the waiting hint from
    // coming back.
    if (state_ != HudState::OnFoot) hintDone_ = true;
    if (hintWaiting_ && !offerShowing) {
        hintWaiting_ = false;
        if (!hintDone_) hint->setActive(true);
    }
    // A hint already off ends here, so an offer marks only a visible hint as waiting.
    if (!hint->activeSelf()) return;
    if (hintDone_) {
        hint->setActive(false);
    } else if (offerShowing) {
        hint->setActive(false);
        hintWaiting_ = true;
    }
}
