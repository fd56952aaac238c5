// The driven vehicle's side of the missions: mission zones it drives into offer their mission on
// the HUD's mission board, coins it runs into count as mission targets, and the board's accept,
// refuse and close arm and disarm it. None of it applies to traffic, parked or empty vehicles.
#include "effects/NextTargetCehcker.h"
#include "level/GuidanceArrow.h"
#include "level/MissionManager.h"
#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/ParticleEffect.h"
#include "platform/weapons/WeaponRack.h"
#include "state/GameConstants.h"
#include "traffic/AIVehicle.h"

using namespace engine;

namespace {

constexpr float kArrivalDrag = 5.0f;  // slows the vehicle down on arrival until the offer shows
constexpr float kFreeDrag = 0.01f;

// A mission is running or its result not yet closed: zones offer nothing meanwhile.
bool missionRunning(const UIManager* ui) { return ui && ui->missionOpen(); }

}  // namespace

void AIVehicle::setDrag(float drag) {
    if (auto* body = getComponent<Rigidbody>()) body->drag = drag;
}

void AIVehicle::onTriggerEnter(Collider& other) {
    if (vehicleStatus != VehicleStatus::Player) return;
    UIManager* ui = UIManager::instance.get();
    GameObject& zone = other.gameObject();
    if (MissionManager::isZoneTag(zone.tag) && !intrigger && ui && !missionRunning(ui)) {
        setDrag(kArrivalDrag);
        ui->missionCollider = Ref<GameObject>(sharedOf(zone));
        log::info("other object name :" + zone.name + " othe obje :" + zone.name);
        triggerId = 1;
    }
    if (zone.tag == "Coin" && ui) {
        if (auto* next = zone.getComponent<NextTargetCehcker>())
            if (GameObject* target = next->nextTarget.get()) {
                target->setActive(true);
                GuidanceArrow::pointAt(&target->transform());
            }
        zone.setActive(false);
        // A picked coin is a mission target, not money.
        ui->targetAchieved = GameConstants::addCoins(ui->targetAchieved, 1);
        log::info("Coin Collected by: " + gameObject().name);
        if (GameObject* effect = ui->coinEffect.get())
            if (auto* particles = effect->getComponent<ParticleEffect>()) particles->play();
        asrs = refTo(getComponent<AudioSource>());
        if (AudioSource* source = asrs.get()) {
            source->setClip(coinSound);
            source->playOneShot(coinSound);
        }
    }
}

void AIVehicle::onTriggerStay(Collider& other) {
    GameObject& zone = other.gameObject();
    if (vehicleStatus != VehicleStatus::Player || intrigger || !MissionManager::isZoneTag(zone.tag)) return;
    UIManager* ui = UIManager::instance.get();
    if (!ui || missionRunning(ui)) return;
    auto* mission = zone.getComponent<MissionManager>();
    if (!mission) {
        log::warnOnce("AIVehicle.zoneWithoutMission." + zone.path(),
                      "Mission zone " + zone.path() + " (tag " + zone.tag + ") has no MissionManager: no offer");
        return;
    }
    if (GameObject* tagged = playerTag.get()) tagged->tag = "Untagged";
    // Get out is hidden while the offer shows (the HUD's controls follow the offer panel).
    setDrag(kFreeDrag);
    intrigger = true;
    ui->missionObject = Ref<GameObject>(sharedOf(zone));
    show(ui->missionPanel, true);
    show(ui->acceptBtn, true);
    if (GameObject* button = ui->rejectBtn.get())
        if (GameObject* place = ui->rejectposition.get()) button->transform().setPosition(place->transform().position());
    ui->resetPosition = refTo(&zone.transform());
    if (Text* text = ui->missionText.get()) text->setText(mission->missionStatement);
    ui->totalTargets = mission->targets;
    const std::string& tag = zone.tag;
    const bool weaponMission = tag == "Mission1" || tag == "Mission2" || tag == "Mission3";
    if (!weaponMission) ui->gun = -1;
    spike = tag == "SpikeMission1" ? 1 : tag == "SpikeMission2" ? 2 : tag == "SpikeMission3" ? 3 : 0;
    corrotine = true;
    if (tag == "Mission1")
        log::info(tag + "Gun: " + std::to_string(ui->gun));
    else if (spike == 0)
        log::info(tag);
    if (weaponMission)
        if (MissionPlayer* walker = MissionPlayer::get())
            if (!walker->missionWeapon()) walker->missionWeapon() = refTo(getComponent<WeaponRack>());
}

void AIVehicle::onTriggerExit(Collider& other) {
    if (vehicleStatus != VehicleStatus::Player || !MissionManager::isZoneTag(other.gameObject().tag)) return;
    UIManager* ui = UIManager::instance.get();
    if (!ui) return;
    if (Text* text = ui->missionText.get()) text->setText("");
    show(ui->missionPanel, false);
    intrigger = false;
    corrotine = false;
    setDrag(kFreeDrag);
    log::info("BtnFalseHere");
}

void AIVehicle::AcceptMission() {
    intrigger = false;
    setDrag(kFreeDrag);
    UIManager* ui = UIManager::instance.get();
    a = ui ? ui->gun : -1;
    if (a >= 0) {
        log::info("Gun AcceptMIssion" + std::to_string(a));
        if (auto* rack = getComponent<WeaponRack>())
            if (GameObject* launcher = rack->launcher(a)) launcher->setActive(true);
    }
    if (spike == 1) show(spike1, true);
    if (spike == 2) show(spike2, true);
    if (spike == 3) show(spike3, true);
}

void AIVehicle::RejectMission() {
    log::info("mission rejected");
    UIManager* ui = UIManager::instance.get();
    // The zone switches itself on again 5 s after its own refusal, whatever is refused meanwhile.
    MissionManager::refuseZone(ui ? ui->missionCollider.get() : nullptr);
    setDrag(kFreeDrag);
    invoke("EnableCollider", MissionManager::kDeafSeconds);
}

void AIVehicle::EnableCollider() {
    // The refused zone has come back by itself; the vehicle may be offered again.
    intrigger = false;
}

void AIVehicle::MissionCompleted() {
    if (spike == 1) show(spike1, false);
    if (spike == 2) show(spike2, false);
    if (spike == 3) show(spike3, false);
    spike = 0;
    // The weapon shown at the acceptance goes away with the mission, wherever the player is.
    if (a >= 0)
        if (auto* rack = getComponent<WeaponRack>())
            if (GameObject* launcher = rack->launcher(a)) launcher->setActive(false);
    a = -1;
}
