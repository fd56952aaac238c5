// The walking player's coins and mission zones: a coin is a mission target picked up on touch,
// a "WalkableMission" zone offers its mission, the zones that need a vehicle say so, and a
// refusal on foot makes the zone inert for 5 seconds.
#include "effects/NextTargetCehcker.h"
#include "level/GuidanceArrow.h"
#include "level/MissionManager.h"
#include "level/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "player/DriveVehicle.h"
#include "state/GameConstants.h"

using namespace engine;

namespace {

const char* const kVehicleOnly = "Sorry! you have to drive a vehicle to complete this mission";

void moveTo(const Ref<GameObject>& object, const Ref<GameObject>& place) {
    if (GameObject* o = object.get())
        if (GameObject* p = place.get()) o->transform().setPosition(p->transform().position());
}

bool isOneOf(const std::string& tag, std::initializer_list<const char*> tags) {
    for (const char* t : tags)
        if (tag == t) return true;
    return false;
}

}  // namespace

void DriveVehicle::coinPickUp(Collider& coin) {
    GameObject& object = coin.gameObject();
    if (object.tag != "Coin") return;
    UIManager* ui = UIManager::instance.get();
    if (auto* next = object.getComponent<NextTargetCehcker>())
        if (GameObject* target = next->nextTarget.get()) {
            target->setActive(true);
            GuidanceArrow::pointAt(&target->transform());
        }
    object.setActive(false);
    if (!ui) return;
    // A picked coin is a mission target, not money.
    ui->targetAchieved = GameConstants::addCoins(ui->targetAchieved, 1);
    if (GameObject* effect = ui->coinEffect.get())
        if (auto* particles = effect->getComponent<ParticleEffect>()) particles->play();
    // Not on the player's own source: that one plays the driving music, on the Music bus.
    playClipAt(world(), coinSound, transform().position(), 1.0f, AudioBus::Interface);
}

void DriveVehicle::missionOffer(Collider& other) {
    GameObject& zone = other.gameObject();
    if (intrigger || !MissionManager::isZoneTag(zone.tag)) return;
    UIManager* ui = UIManager::instance.get();
    // No other offer until the mission of the moment is closed.
    if (!ui || ui->missionOpen()) return;
    if (zone.tag == "WalkableMission") {
        auto* mission = zone.getComponent<MissionManager>();
        if (!mission) {
            log::warnOnce("DriveVehicle.zoneWithoutMission." + zone.path(),
                          "Mission zone " + zone.path() + " has no MissionManager: no offer");
            return;
        }
        intrigger = true;
        ui->missionCollider = Ref<GameObject>(sharedOf(zone));
        show(ui->missionPanel, true);
        show(ui->acceptBtn, true);
        moveTo(ui->rejectBtn, ui->rejectposition);
        if (Text* text = ui->missionText.get()) text->setText(mission->missionStatement);
        ui->totalTargets = mission->targets;
        ui->missionObject = Ref<GameObject>(sharedOf(zone));
        return;
    }
    // The other zone kinds need a vehicle (on foot, "Mission1".."Mission3" are offered as
    // shooting missions by the walking character).
    intrigger = true;
    ui->missionCollider = Ref<GameObject>(sharedOf(zone));
    show(ui->missionPanel, true);
    show(ui->acceptBtn, false);
    moveTo(ui->rejectBtn, ui->rejectPos);
    if (Text* text = ui->missionText.get()) text->setText(kVehicleOnly);
}

void DriveVehicle::missionOfferCleanup(Collider& other) {
    const std::string& tag = other.gameObject().tag;
    const bool always = isOneOf(tag, {"WalkableMission", "Mission1", "Mission2", "Mission3", "SpikeMission1", "SpikeMission2"});
    if (!always && !(tag == "SpikeMission3" && intrigger)) return;
    intrigger = false;
    if (UIManager* ui = UIManager::instance.get()) show(ui->missionPanel, false);
}

void DriveVehicle::noMission() {
    UIManager* ui = UIManager::instance.get();
    MissionManager::refuseZone(ui ? ui->missionCollider.get() : nullptr);
}
