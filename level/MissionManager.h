// level/MissionManager.h — a mission zone: a trigger volume in the city whose tag names the kind
// of mission ("Mission1".."Mission3", "WalkableMission", "SpikeMission1".."SpikeMission3"). The
// player's and the driven vehicle's zone reactions offer its mission on the HUD's mission board;
// the zone itself spins its marker and, when something enters it, stores its mission content,
// weapon number and fire-control flag on the board (not from a mission's acceptance until its
// result is closed: that mission keeps them; nor for a vehicle someone else drives: traffic
// passes through). A refused zone goes deaf: its capsule volume is off for a while, each zone
// on its own clock, so refusing a second zone never keeps the first one off.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

class MissionManager : public engine::Component {
    REFLECTED(MissionManager);

public:
    static constexpr float kDeafSeconds = 5.0f;  // a refused zone stays inert this long

    // The zone that woke last.
    static inline engine::Ref<MissionManager> instnce;

    std::string missionStatement;
    engine::Ref<engine::GameObject> relaventMission;
    engine::Ref<engine::GameObject> missions;
    float seconds = 0.0f;
    int targets = 0;
    float speed = 0.0f;
    engine::Vec3 direction{0.0f};
    bool isShootBtn = false;
    int weaponId = 0;
    engine::Ref<engine::GameObject> vehicledetect;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Whether a scene object's tag is one of the mission zone tags.
    static bool isZoneTag(const std::string& tag);

    // The offer of this zone was refused: its volume is off for kDeafSeconds from now.
    void refuse();
    // The same for the zone object the board holds (a zone without a MissionManager is reported
    // and left on: nothing would switch it on again).
    static void refuseZone(engine::GameObject* zone);

    // Whether the zone would offer its mission to a player who walks (or, `inVehicle`, drives)
    // into it now: shown and listening (a refused zone is deaf for a while), and of a kind
    // offered on foot unless in a vehicle (the roadblock runs need one).
    bool offersTo(bool inVehicle) const;
    // The shown zone nearest to `from` that offers its mission now; none while a mission is
    // accepted and its result not yet closed.
    static MissionManager* nearestOffering(const engine::Vec3& from, bool inVehicle);

private:
    // The refused zone's volume back on (refuse's delayed call).
    void collideOn();
    // The zones shown now, in the order they were shown.
    static inline std::vector<engine::Ref<MissionManager>> shown_;
};
REFLECT(MissionManager, FIELD(missionStatement), FIELD(relaventMission), FIELD(missions), FIELD(seconds),
        FIELD(targets), FIELD(speed), FIELD(direction), FIELD(isShootBtn), FIELD(weaponId), FIELD(vehicledetect), OPERATION(refuse), OPERATION(collideOn))
