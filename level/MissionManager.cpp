/*
 * Copies an entered zone's mission data to the HUD and finds the nearest shown zone that can offer
 * a mission now. Enabling and disabling maintain the static shown_ list that nearestOffering
 * searches, with offersTo filtering each candidate by tag and collider state. refuse switches the
 * capsule off and schedules collideOn, so a zone whose collider is that capsule also drops out of
 * the search meanwhile. Both the trigger and the search give way to an open mission.
 */
#include "level/MissionManager.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

#include "level/MissionLinks.h"
#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/Collider.h"

void MissionManager::awake() { instnce = engine::refTo(this); }

void MissionManager::onEnable() {
    // Dead references and an earlier entry for this zone go first, so enabling again moves it to
    // the end instead of listing it twice.
    std::erase_if(shown_, [this](const engine::Ref<MissionManager>& z) { return !z || z.get() == this; });
    shown_.push_back(engine::refTo(this));
}

void MissionManager::onDisable() {
    std::erase_if(shown_, [this](const engine::Ref<MissionManager>& z) { return !z || z.get() == this; });
}

// Frame time makes the turn rate per second: direction (0, 1, 0) with speed 90 and a 0.02 s frame
// turns by (0, 1.8, 0).
void MissionManager::update() { transform().rotate(direction * speed * engine::Time::deltaTime()); }

void MissionManager::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& root = other.gameObject().root();
    engine::log::info(root.name + "    mission managers");
    UIManager* ui = UIManager::instance.get();
    if (!ui) return;
    // A mission keeps its content, weapon and vehicle until its result is closed: whatever
    // passes through a zone meanwhile (traffic, the player on the way) does not take its place.
    if (ui->missionOpen()) return;
    // Traffic, parked and empty vehicles pass through zones without any effect.
    if (MissionVehicle* vehicle = MissionVehicle::on(&root); vehicle && !vehicle->drivenByPlayer()) return;
    ui->relaventMission = relaventMission;
    ui->gun = weaponId;
    // A root without a MissionVehicle passes the check above as well, so this can hold something
    // other than a vehicle.
    ui->detectedVehicle = engine::Ref<engine::GameObject>(engine::sharedOf(root));
    ui->isFire = isShootBtn;
}

bool MissionManager::isZoneTag(const std::string& tag) {
    static const std::array<const char*, 7> kTags = {"Mission1",      "Mission2",      "Mission3",     "WalkableMission",
                                                      "SpikeMission1", "SpikeMission2", "SpikeMission3"};
    for (const char* t : kTags)
        if (tag == t) return true;
    return false;
}

void MissionManager::refuse() {
    if (auto* volume = getComponent<engine::CapsuleCollider>()) volume->setEnabled(false);
    // The callback is named by a string, so renaming collideOn means changing this text too.
    invoke("collideOn", kDeafSeconds);
}

void MissionManager::collideOn() {
    if (auto* volume = getComponent<engine::CapsuleCollider>()) volume->setEnabled(true);
}

void MissionManager::refuseZone(engine::GameObject* zone) {
    if (!zone) return;
    if (auto* mission = zone->getComponent<MissionManager>()) {
        mission->refuse();
        return;
    }
    // The path is part of the key, so each such zone gets its own single warning.
    engine::log::warnOnce("MissionManager.refuseWithout." + zone->path(),
                          "Refused zone " + zone->path() + " has no MissionManager: it stays on");
}

bool MissionManager::offersTo(bool inVehicle) const {
    if (!isActiveAndEnabled() || !isZoneTag(gameObject().tag)) return false;
    if (!inVehicle && gameObject().tag.starts_with("SpikeMission")) return false;
    const auto* volume = getComponent<engine::Collider>();
    return volume && volume->enabled();
}

MissionManager* MissionManager::nearestOffering(const engine::Vec3& from, bool inVehicle) {
    const UIManager* ui = UIManager::instance.get();
    if (ui && ui->missionOpen()) return nullptr;
    MissionManager* nearest = nullptr;
    float best = 0.0f;
    for (const auto& ref : shown_) {
        MissionManager* zone = ref.get();
        if (!zone || !zone->offersTo(inVehicle)) continue;
        const float d = glm::distance(from, zone->transform().position());
        // The first candidate is taken whatever its distance. The strict comparison then keeps the
        // earlier shown zone on a tie: distances 12, 7, 7 pick the second.
        if (!nearest || d < best) {
            nearest = zone;
            best = d;
        }
    }
    return nearest;
}
