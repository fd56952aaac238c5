// traffic/AIVehicle.h — the driver of every drivable vehicle (traffic and the vehicles the player
// can take), on the vehicle's root object.
//
// While computer-driven it follows the road graph node to node at a lane offset, draws an exit
// at each junction (never the road it came from), stops at nodes whose light is not Go for its
// travel label, holds still near the player, and reacts to six sensing rays: slow down and
// swerve for what is beside it, honk and wait for what is in front, then brake, then back off
// until nothing has been seen for a second. It publishes throttle (AIAccel), steering (AISteer)
// and brake (AIBrake); the vehicle's drive component takes them while the status is AI and
// writes the vehicle's speed back into vehicleSpeed. It also switches the vehicle's damage model
// on exactly while the player drives.
//
// Broken road data never hangs or crashes a frame: a vehicle that cannot go on stands braked
// (throttle 0, brake on) and says why once, in these cases:
//   - no raycastPoint: it can neither see nor measure, so nothing past the reset runs;
//   - no nextNode (the end of a road that just stops: a dead end);
//   - a node that carries neither PathNode nor Junction;
//   - a junction with no exit it may take: unset exits and the road it came from are redrawn,
//     at most 32 draws, then exits 1..4 are tried in order; none left means it stands there;
//   - a junction with one way: that exit is taken when it is set and is not the road the
//     vehicle came from (a pass-through), otherwise it stands there (a dead end);
//   - an exit whose object name is not its position number (no direction can be read).
// A vehicle stalled like this stays until the traffic spawner takes it back out of view.
//
// On a road whose nodes know where the kerbs are (PathNode.roadHalfWidth), the swerve for what the
// rays see never aims the vehicle's centre nearer than 2.5 m to the kerb: a car swerving
// round a queue moving off, or round a slower car, would otherwise climb the sidewalk into the
// poles there. Through a junction the exit's road is the one measured against. The swerve term
// itself (raycastSteer) runs as ever; only what it adds to the target angle is held back.
// Arriving at a junction, the car aims no wider than the edge of its arriving road (2.5 m inside
// the kerb) until its centre is in the crossing: a right turn aimed at the exit straight from the
// stop line cut the corner over the kerb.
//
// The rays ignore the vehicle's own body, and the vehicle a ray hit is the nearest driver up
// the hit object's hierarchy (vehicles may be grouped under a parent object in a scene).
// The drive component clamps AISteer to -1..1 before it turns the wheels (±65/60 forwards and
// ±65/40 backing off are both full lock) and takes AIAccel as a -1..1 throttle.
// The sensing rays of all vehicles are cast in one batch per frame (TrafficSensing); the
// reactions stay here, in each vehicle's update, in the order the algorithm gives.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/kit/Junction.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficSpawner.h"
#include "platform/physics/scene/Physics.h"
#include "level/MissionLinks.h"
#include "traffic/PoseSnapshot.h"

class AIVehicle : public engine::Component,
                  public VehicleDriverLink,
                  public engine::TrafficDriver,
                  public MissionVehicle {
    REFLECTED(AIVehicle);

public:
    static inline engine::Ref<AIVehicle> instance;

    VehicleStatus vehicleStatus = VehicleStatus::Player;
    float forwardSpeed = 1.0f;
    float steerSpeed = 1.0f;
    float nextNodeDistance = 10.0f;
    float rayCastLentgh = 1.0f;
    float rayCastBackLentgh = 1.0f;
    float rayCastAngle = 1.0f;
    bool drawGozmos = true;
    engine::Ref<engine::Transform> raycastPoint;
    engine::LayerMask layerMask{0};
    bool trafficStop = false;
    bool AIActive = true;
    engine::Ref<engine::Transform> currentNode;
    engine::Ref<engine::Transform> lastNode;
    engine::Ref<engine::Transform> nextNode;
    WayMove wayMove = WayMove::Center;
    std::string myStatue;
    float AIAccel = 0.0f;
    float AISteer = 0.0f;
    bool AIBrake = false;
    bool oneWay = false;
    float widthDistance = 0.0f;
    float minWidthDistance = 0.0f;
    float maxWidthDistance = 0.0f;
    float vehicleSpeed = 0.0f;
    engine::Ref<engine::AudioSource> horn;
    bool automaticGear = false;
    bool neutralGear = false;
    int currentGear = 0;
    float motorRPM = 0.0f;
    float powerShift = 0.0f;
    engine::Ref<engine::GameObject> spike1;
    engine::Ref<engine::GameObject> spike2;
    engine::Ref<engine::GameObject> spike3;
    int spike = 0;
    engine::AudioClip coinSound;

private:
    float waitingTime = 0.0f;
    float raycastSteer = 0.0f;
    float currentFwdSpeed = 0.0f;
    float stopTimer = 0.0f;
    float targetAngle = 0.0f;
    int randomWays = 0;
    bool wayActive = false;
    bool waysActive = false;
    bool RearGear = false;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::PathNode> nodeComponenet;
    int triggerId = 0;

public:
    engine::Ref<engine::GameObject> triggerObj;

private:
    engine::Ref<engine::GameObject> playerTag;
    float hittingTimer = 0.0f;

public:
    engine::Ref<engine::AudioSource> asrs;

private:
    int a = 0;
    engine::Ref<engine::GameObject> temp;

public:
    bool intrigger = false;

private:
    bool corrotine = false;

public:
    ~AIVehicle() override;

    void awake() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    // ---- the driven vehicle's mission zones and coins (AIVehicleMissions.cpp) ----
    // Only while the player drives: entering a zone slows the vehicle down until the zone's
    // offer shows on the mission board (once per stay), leaving it takes the offer down; a coin
    // run into counts one mission target.
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    // The board's accept: shows the mission's weapon (UIManager.gun) or its spike attachment.
    void AcceptMission() override;
    // The board's refuse: the zone stops reacting for 5 seconds.
    void RejectMission() override;
    // The board's close: the spike attachment and the mission's weapon are taken off.
    void MissionCompleted() override;
    bool drivenByPlayer() const override { return vehicleStatus == VehicleStatus::Player; }

    // Draws a new lane offset from the node's road width (one-way: across the whole road;
    // two-way: on the right half, 3 units from the centre at least). Nothing for no node.
    void widthDistanceRefrash(engine::PathNode* node);

    // The vehicle's caption routine: types into the HUD's mission text from a cleared text,
    // with no opening wait, once while `corrotine` is set (cleared when the player leaves a
    // mission zone).
    engine::Routine Typer(std::string instruction);

    // For scripts and the inspector, worked out when asked: how far right of the road line
    // (from lastNode to nextNode) the vehicle runs; 0 without such a line.
    float laneOffset() const;

    // ---- the drive component's view ----
    VehicleStatus driverStatus() const override { return vehicleStatus; }
    float driverAccel() const override { return AIAccel; }
    float driverSteer() const override { return AISteer; }
    bool driverBrake() const override { return AIBrake; }
    float driverSpeedLimit() const override { return roadSpeedLimit_; }
    void setVehicleSpeed(float speed) override { vehicleSpeed = speed; }

    // ---- the traffic spawner's view ----
    void placeOnRoad(engine::Transform& node, engine::Transform& next, WayMove way,
                     const std::string& statue) override;
    bool isTraffic() const override { return vehicleStatus == VehicleStatus::AI; }
    bool waitingAtSignal() const override { return trafficStop; }

    // What the six rays saw this frame, for the parallel pre-pass of the sensing system.
    struct RayResult {
        bool hit = false;
        float distance = 0.0f;
        AIVehicle* other = nullptr;  // the driver on the root of what was hit, if any
        const engine::GameObject* seen = nullptr;  // what was hit, for tracing (this frame only)
    };
    struct Sensed {
        long long frame = -1;
        engine::Vec3 position{0.0f};  // the ray point's world pose the rays were cast from
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        PoseSnapshot pose;            // ... and what it was worked out from
        std::array<RayResult, 6> rays{};
    };
    // Casts the six rays from the ray point as it is now (callable from worker threads between
    // physics steps: reads only). Returns the number of rays cast (a ray of no length is not).
    int castRays(const engine::Transform& point, Sensed& out, long long frame, const engine::RayCaster& rays) const;
    Sensed& sensed() { return sensed_; }
    // The ray point when the driver senses this frame (the AI runs, the vehicle is shown).
    engine::Transform* sensingPoint() const { return AIActive && isActiveAndEnabled() ? raycastPoint.get() : nullptr; }
    bool sensingReady() const { return sensingPoint() != nullptr; }

    // Why a vehicle stands still on broken road data (empty while it drives).
    const std::string& holdReason() const { return holdReason_; }

private:
    // The deaf time of a refusal is over (RejectMission's delayed call): offers may come again.
    void EnableCollider();
    void setDrag(float drag);

    void switchDamageModel();
    void sense(const engine::Transform& point, float& L, float& R, bool& anyHit);
    // The six rays as the debug view draws them, from the same origins along the same vectors.
    void drawRays(const engine::Transform& point) const;
    void beginBackOff(float from, float to);
    void backOffStep(bool anyHit);
    // Returns the node steered at from now on (nullptr: none).
    engine::Transform* AIControl();
    engine::Transform* RandomWay(engine::Transform* node, int maxWays);
    void aimAtNextNode(engine::Transform* next);
    // The route's angle plus the avoidance swerve, the swerve kept short of the kerb.
    float swerveOnRoad(engine::Transform* next, float routeAngle);
    // Whether backing up now carries the car further out than the swerve may go.
    bool reverseLeavesRoad();
    // Where the car is across its road from the current node towards `next` (metres right of
    // the line, degrees off it) and how far from the line it may go (the kerb less a clearance);
    // false where the kerbs or the line are not known.
    bool placeOnRoad(engine::Transform* next, float& offset, float& heading, float& reach);
    // A node's road data (its PathNode or Junction), looked up again only when the node
    // changes or its data goes.
    template <class Data>
    struct NodeLookup {
        engine::Transform* node = nullptr;
        Data* data = nullptr;
        std::weak_ptr<engine::Component> owner;
        Data* of(engine::Transform& at) {
            if (&at != node || owner.expired()) {
                node = &at;
                data = at.getComponent<Data>();
                owner = data ? data->weak_from_this() : std::weak_ptr<engine::Component>();
            }
            return owner.expired() ? nullptr : data;
        }
    };
    using RoadLookup = NodeLookup<engine::PathNode>;
    // The speed the road asks of the driver now: the crossing speed of the junction it is in or
    // drives up to (from its last road node on); 0 for none.
    float roadSpeedLimit(engine::Transform* next);
    // The road data of a junction's exit, looked up once per exit.
    engine::PathNode* exitRoad(engine::Transform& exit) { return exitRoad_.of(exit); }
    // In a junction, the aim held inside the arriving road's kerbs until the car is in the
    // crossing (the arriving road: from lastNode to the junction).
    float turnOffCorner(engine::Transform* next, float target);
    // Where the vehicle is across the road line from `start` towards `end`: metres right of it
    // and its heading off the line in degrees (positive right); false for a line of no length.
    // `along` is the line's unit direction on the ground (x, z).
    bool placeOnLine(const engine::Vec3& start, const engine::Vec3& end, float& offset, float& heading,
                     glm::vec2& along) const;
    // Stands braked for a reason of broken road data, said once per vehicle and reason.
    void hold(const std::string& reason);
    // The PathNode / Junction of a node, looked up once per node change.
    void cacheNode(engine::Transform* node);
    void resetDriving();
    // A node's world position, worked out again only when the node or a parent has moved.
    engine::Vec3 nodePosition(const engine::Transform& node);

    Sensed sensed_;
    // Component lookups made once: the damage model, the current node's road data.
    const engine::TypeInfo* damageType_ = nullptr;
    std::weak_ptr<engine::Component> damageCar_;
    engine::Transform* cachedNode_ = nullptr;
    std::weak_ptr<engine::Component> cachedNodeOwner_;
    engine::PathNode* cachedPath_ = nullptr;
    std::weak_ptr<engine::Component> cachedPathOwner_;
    engine::Junction* cachedJunction_ = nullptr;
    RoadLookup exitRoad_;
    RoadLookup arrivalRoad_;  // the road a junction was entered from
    NodeLookup<engine::Junction> junctionAhead_;
    // The vehicle's own body: its rays pass through it, so a ray point set inside the front of
    // the vehicle still sees what touches the bumper.
    engine::Ref<engine::Rigidbody> ownBody_;
    float roadSpeedLimit_ = 0.0f;  // km/h, for the drive component; 0 = none
    std::string holdReason_;
    std::vector<std::string> said_;  // reasons already logged by this vehicle
    engine::Vec3 pointPosition_{0.0f};  // the ray point this frame
    // The positions of the last nodes asked for (the current, next and previous ones). One
    // driver's update asks for the same node more than once; nothing it does moves a node, so a
    // position checked in this update is not checked again.
    struct KnownPosition {
        const engine::Transform* node = nullptr;
        engine::Vec3 position{0.0f};
        PoseSnapshot pose;
        long long checkedFrame = -1;
    };
    long long updateFrame_ = -1;  // the frame of the update under way
    std::array<KnownPosition, 3> known_{};
    size_t nextKnown_ = 0;  // the entry a new node takes
};
REFLECT(AIVehicle, FIELD(vehicleStatus), FIELD(forwardSpeed), FIELD(steerSpeed), FIELD(nextNodeDistance),
        FIELD(rayCastLentgh), FIELD(rayCastBackLentgh), FIELD(rayCastAngle), FIELD(drawGozmos), FIELD(raycastPoint),
        FIELD(layerMask), FIELD(trafficStop), FIELD(AIActive), FIELD(currentNode), FIELD(lastNode), FIELD(nextNode),
        FIELD(wayMove), FIELD(myStatue), FIELD(AIAccel), FIELD(AISteer), FIELD(AIBrake), FIELD(oneWay),
        FIELD(widthDistance), FIELD(minWidthDistance), FIELD(maxWidthDistance), FIELD(vehicleSpeed), FIELD(horn),
        FIELD(automaticGear), FIELD(neutralGear), FIELD(currentGear), FIELD(motorRPM), FIELD(powerShift),
        FIELD(spike1), FIELD(spike2), FIELD(spike3), FIELD(spike), FIELD(coinSound), FIELD(waitingTime),
        FIELD(raycastSteer), FIELD(currentFwdSpeed), FIELD(stopTimer), FIELD(targetAngle), FIELD(randomWays),
        FIELD(wayActive), FIELD(waysActive), FIELD(RearGear), FIELD(player), FIELD(nodeComponenet), FIELD(triggerId),
        FIELD(triggerObj), FIELD(playerTag), FIELD(hittingTimer), FIELD(asrs), FIELD(a), FIELD(temp),
        FIELD(intrigger), FIELD(corrotine), READONLY(laneOffset_, laneOffset), OPERATION(Typer),
        OPERATION(AcceptMission), OPERATION(RejectMission), OPERATION(EnableCollider), OPERATION(MissionCompleted))
