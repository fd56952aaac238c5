#include "traffic/AIVehicle.h"

#include <algorithm>
#include <cmath>

#include "level/Typewriter.h"
#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kit/TrafficDirector.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/DebugMarker.h"
#include "traffic/TrafficRules.h"
#include "traffic/TrafficSensing.h"

using namespace engine;

namespace {
// Whether two references name the same object (or both nothing), without touching its counts.
template <class A, class B>
bool sameTarget(const std::weak_ptr<A>& a, const std::weak_ptr<B>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
// Points `to` at what `from` names; true when that changed it. A reference assigned every frame
// to what it already names costs nothing this way.
template <class T>
bool follow(Ref<T>& to, const Ref<T>& from) {
    if (sameTarget(to.weak(), from.weak())) return false;
    to = from;
    return true;
}

// The game's damage model is looked up by name: it is switched on only while the player drives.
constexpr const char* kDamageType = "DamageCar";
constexpr float kPlayerBrakeDistance = 5.0f;
constexpr float kReversing = 3.0f;  // stopTimer at the end of the braking phase
// A swerving vehicle's centre keeps this far inside the kerb: half a car's width, what the car
// runs on past where it aims while the steering turns back, and a margin. In the city that leaves
// a swerve half a metre to a metre beyond the lane's own offsets (3 to 3.5 m from the centre).
constexpr float kKerbClearance = 2.5f;
}  // namespace

AIVehicle::~AIVehicle() { TrafficSensing::leave(*this); }

void AIVehicle::awake() {
    instance = refTo(this);
    MissionVehicle::latest = Ref<Component>(instance);
}

void AIVehicle::onEnable() { TrafficSensing::join(*this); }

void AIVehicle::onDisable() { TrafficSensing::leave(*this); }

void AIVehicle::start() {
    ownBody_ = refTo(gameObject().getComponent<Rigidbody>());
    if (GameObject* tagged = world().findWithTag("Player")) playerTag = Ref<GameObject>(sharedOf(*tagged));
    else playerTag.reset();
    if (TrafficDirector* director = TrafficDirector::manager.get()) player = director->player;
    else player.reset();
    currentFwdSpeed = forwardSpeed;
    if (vehicleStatus == VehicleStatus::AI) {
        AIActive = true;
        if (Transform* node = currentNode.get())
            if (PathNode* path = node->getComponent<PathNode>(); path && path->mode == "OnWay") oneWay = true;
    } else {
        AIActive = false;
    }
    damageType_ = TypeRegistry::instance().find(kDamageType);
    if (damageType_)
        if (Component* damage = gameObject().getComponent(*damageType_)) damageCar_ = damage->weak_from_this();
}

void AIVehicle::switchDamageModel() {
    auto damage = damageCar_.lock();
    if (damage && !damage->isDestroyed()) damage->setEnabled(vehicleStatus == VehicleStatus::Player);
}

void AIVehicle::update() {
    updateFrame_ = world().clock().frame;
    TrafficSensing::Timed timed(updateFrame_);
    switchDamageModel();
    if (!AIActive) return;

    const float dt = Time::deltaTime();
    AIBrake = false;
    trafficStop = false;
    currentFwdSpeed = forwardSpeed;
    if (raycastSteer != 0.0f) raycastSteer = smoothStep(raycastSteer, 0.0f, 10.0f * dt);

    Transform* point = raycastPoint.get();
    if (!point) {
        // Without its ray point the driver can neither see nor measure: it stands braked.
        hold("has no raycastPoint");
        AIAccel = 0.0f;
        AIBrake = true;
        return;
    }

    float L = 0.0f, R = 0.0f;
    bool anyHit = false;
    sense(*point, L, R, anyHit);
    if (drawGozmos && DebugDraw::enabled()) drawRays(*point);

    if (Transform* p = player.get(); p && glm::distance(pointPosition_, p->position()) < kPlayerBrakeDistance)
        AIBrake = true;

    if (RearGear) backOffStep(anyHit);

    if (!AIBrake && !RearGear) AIAccel = currentFwdSpeed / 50.0f;
    else if (stopTimer == kReversing) AIAccel = currentFwdSpeed / -100.0f;
    else AIAccel = 0.0f;
    // A back-off reverses no farther out than a swerve may go: there the vehicle stands braked
    // until the way ahead clears, instead of backing onto the sidewalk.
    if (AIAccel < 0.0f && reverseLeavesRoad()) {
        AIAccel = 0.0f;
        AIBrake = true;
    }

    raycastSteer = smoothStep(raycastSteer, (L + R) * 50.0f, 5.0f * dt);
    // While braking or reversing in a back-off the wheel turns the other way, and further.
    const float k = stopTimer == 0.0f ? 60.0f : -40.0f;
    AISteer = smoothStep(AISteer, targetAngle / k, steerSpeed / 3.0f);

    Transform* next = AIControl();
    aimAtNextNode(next);
    roadSpeedLimit_ = roadSpeedLimit(next);

    if (!holdReason_.empty()) {
        AIAccel = 0.0f;
        AIBrake = true;
    }
}

// ---- sensing --------------------------------------------------------------------------------

int AIVehicle::castRays(const Transform& point, Sensed& out, long long frame, const RayCaster& rays) const {
    // The ray point's frame once for all six rays.
    const glm::mat4 toWorld = point.localToWorld();
    out.frame = frame;
    out.position = point.position();
    out.rotation = point.rotation();
    out.pose.take(point);
    int cast = 0;
    for (int i = 0; i < traffic::kSensingRayCount; ++i) {
        RayResult& result = out.rays[static_cast<size_t>(i)];
        result = RayResult{};
        const traffic::SensingRay ray = traffic::sensingRay(i, rayCastLentgh, rayCastAngle, rayCastBackLentgh);
        const Vec3 direction = out.rotation * ray.direction;
        if (glm::length(direction) < 1e-6f || ray.maxDistance == 0.0f) continue;  // a ray of no length sees nothing
        ++cast;
        const Vec3 origin(toWorld * glm::vec4(ray.origin, 1.0f));
        auto hit = rays.raycast(origin, direction, ray.maxDistance, layerMask, false, ownBody_.get());
        if (!hit || !hit->gameObject) continue;
        GameObject& seen = *hit->gameObject;
        // The vehicle's own body is no obstacle (a ray point near the bumper would see it).
        if (&seen == &gameObject() || seen.isDescendantOf(gameObject())) continue;
        result.hit = true;
        result.distance = hit->distance;
        result.seen = &seen;
        // The vehicle the hit belongs to: the nearest driver up from the hit object (vehicles
        // may be grouped under a parent object, so the scene root is not the vehicle).
        result.other = seen.getComponentInParent<AIVehicle>();
    }
    return cast;
}

void AIVehicle::drawRays(const Transform& point) const {
    const DebugMarker* marker = point.gameObject().getComponent<DebugMarker>();
    const Color colour = marker ? marker->color : Color::white();
    const glm::mat4 toWorld = point.localToWorld();
    const Quat rotation = point.rotation();
    for (int i = 0; i < traffic::kSensingRayCount; ++i) {
        const traffic::SensingRay ray = traffic::sensingRay(i, rayCastLentgh, rayCastAngle, rayCastBackLentgh);
        DebugDraw::ray(world(), Vec3(toWorld * glm::vec4(ray.origin, 1.0f)), rotation * ray.direction, colour);
    }
}

void AIVehicle::sense(const Transform& point, float& L, float& R, bool& anyHit) {
    const long long frame = world().clock().frame;
    TrafficSensing::prepare(world(), frame);
    // Moved since the batch was cast (or not in it): cast again from where it is now.
    if (sensed_.frame != frame || !sensed_.pose.matches(point))
        TrafficSensing::countRays(castRays(point, sensed_, frame, RayCaster(world())));
    pointPosition_ = sensed_.position;

    for (int i = 0; i < traffic::kSensingRayCount; ++i) {
        const RayResult& ray = sensed_.rays[static_cast<size_t>(i)];
        if (!ray.hit) continue;
        const float d = ray.distance;
        switch (traffic::rayRole(i)) {
            case traffic::RayRole::Left:
                if (vehicleSpeed > 10.0f) currentFwdSpeed -= 1.0f;
                L = 10.0f - d;
                if (d < 0.5f) beginBackOff(2.0f, 5.0f);
                break;
            case traffic::RayRole::Centre:
                // Half the ray's length factor, whatever rayCastLentgh is.
                if (d < 5.0f) beginBackOff(5.0f, 10.0f);
                L = 5.0f;
                break;
            case traffic::RayRole::Right:
                if (vehicleSpeed > 10.0f) currentFwdSpeed -= 1.0f;
                R = d - 10.0f;
                if (d < 0.5f) beginBackOff(2.5f, 5.0f);
                break;
            case traffic::RayRole::Back:
                if (vehicleSpeed > 0.0f) AIBrake = true;
                break;
        }
        // Queue behind a vehicle that waits at a signal, unless it comes the other way.
        AIVehicle* other = ray.other;
        if (other && !other->isDestroyed() && other->trafficStop &&
            std::abs(quatDot(transform().rotation(), other->transform().rotation())) > 0.5f)
            AIBrake = other->AIBrake;
        anyHit = true;
    }
}

void AIVehicle::beginBackOff(float from, float to) {
    if (waitingTime == 0.0f && !RearGear) {
        waitingTime = Random::global().range(from, to);
        if (AudioSource* h = horn.get()) h->play();
    }
    RearGear = true;
}

void AIVehicle::backOffStep(bool anyHit) {
    const float dt = Time::deltaTime();
    if (waitingTime != 0.0f) {
        waitingTime = moveTowards(waitingTime, 0.0f, dt);
        return;
    }
    if (anyHit) {
        if (stopTimer != kReversing) {
            stopTimer = moveTowards(stopTimer, kReversing, dt);
            AIBrake = true;
        }
        hittingTimer = 0.0f;
    } else {
        hittingTimer = moveTowards(hittingTimer, 1.0f, dt);
        if (hittingTimer == 1.0f) {
            stopTimer = 0.0f;
            RearGear = false;
        }
    }
}

// ---- the road -------------------------------------------------------------------------------

Vec3 AIVehicle::nodePosition(const Transform& node) {
    KnownPosition* entry = nullptr;
    for (KnownPosition& known : known_)
        if (known.node == &node) entry = &known;
    if (entry && entry->checkedFrame == updateFrame_) return entry->position;
    if (entry && entry->pose.matches(node)) {
        entry->checkedFrame = updateFrame_;
        return entry->position;
    }
    if (!entry) {
        entry = &known_[nextKnown_];
        nextKnown_ = (nextKnown_ + 1) % known_.size();
    }
    entry->checkedFrame = updateFrame_;
    entry->node = &node;
    entry->position = node.position();
    entry->pose.take(node);
    return entry->position;
}

void AIVehicle::cacheNode(Transform* node) {
    if (node == cachedNode_ && !cachedNodeOwner_.expired()) return;
    cachedNode_ = node;
    cachedNodeOwner_ = node->weak_from_this();
    cachedJunction_ = node->getComponent<Junction>();
    cachedPath_ = cachedJunction_ ? nullptr : node->getComponent<PathNode>();
    cachedPathOwner_ = cachedPath_ ? cachedPath_->weak_from_this() : std::weak_ptr<Component>();
}

Transform* AIVehicle::AIControl() {
    Transform* next = nextNode.get();
    Transform* node = currentNode.get();
    if (next && node != next && glm::distance(pointPosition_, nodePosition(*next)) < nextNodeDistance) {
        currentNode = nextNode;
        node = next;
    }

    if (!node) return next;
    cacheNode(node);

    if (cachedJunction_) {
        if (waysActive) return next;
        next = RandomWay(next, cachedJunction_->ways);
        nextNode = refTo(next);
        waysActive = true;
        return next;
    }
    PathNode* path = cachedPath_;
    if (!path) {
        hold("node " + node->gameObject().path() + " carries neither PathNode nor Junction");
        return next;
    }
    if (!sameTarget(nodeComponenet.weak(), cachedPathOwner_)) nodeComponenet = refTo(path);
    widthDistanceRefrash(path);

    const bool opposite = (path->nodeState == "NextPoint" && myStatue == "PreviousPoint") ||
                          (path->nodeState == "PreviousPoint" && myStatue == "NextPoint");
    if (opposite && path->trafficMode != TrafficMode::Go) {
        trafficStop = true;
        AIBrake = true;
    }

    if (wayMove == WayMove::Left || wayMove == WayMove::Right) {
        follow(lastNode, currentNode);
        if (follow(nextNode, wayMove == WayMove::Left ? path->previousNode : path->nextNode)) next = nextNode.get();
    }
    waysActive = false;
    holdReason_.clear();  // on a sound path node again
    return next;
}

Transform* AIVehicle::RandomWay(Transform* node, int maxWays) {
    wayActive = false;
    Junction& junction = *cachedJunction_;
    Transform* previous = lastNode.get();
    // An exit may be taken when it is set and is not the road just left (no U-turns).
    auto acceptable = [&](int r) {
        Transform* exit = junction.way(r);
        return exit != nullptr && exit != previous;
    };
    std::optional<int> chosen;
    if (maxWays >= 2) {
        chosen = traffic::drawJunctionExit(maxWays, acceptable, Random::global(), randomWays);
    } else if (maxWays == 1) {
        // A junction with one exit is a pass-through when that exit is not where the vehicle
        // came from, and a dead end otherwise.
        randomWays = 1;
        if (acceptable(1)) chosen = 1;
    }
    const std::string where = "junction " + junction.gameObject().path();
    if (!chosen) {
        hold(where + " has no exit to take (unset, or only the road it came from)");
        return node;
    }
    Transform* exit = junction.way(*chosen);
    const auto position = traffic::exitPosition(exit->gameObject().name);
    if (!position) {
        hold(where + ": exit " + exit->gameObject().path() + " is not named by its position number");
        return node;
    }
    wayActive = true;
    oneWay = junction.wayMode(*chosen) == 0;
    wayMove = traffic::drivenBackwards(*position) ? WayMove::Left : WayMove::Right;
    if (PathNode* exitPath = exit->getComponent<PathNode>()) myStatue = exitPath->nodeState;
    // Forget the cached width so the next refresh always draws a new offset for the new road.
    maxWidthDistance -= 0.1f;
    if (Transform* last = lastNode.get()) widthDistanceRefrash(last->getComponent<PathNode>());
    holdReason_.clear();
    return exit;
}

void AIVehicle::widthDistanceRefrash(PathNode* node) {
    if (!node) return;
    traffic::LaneOffset lane{widthDistance, minWidthDistance, maxWidthDistance};
    traffic::refreshLaneOffset(lane, oneWay, node->widthDistance, Random::global());
    widthDistance = lane.widthDistance;
    minWidthDistance = lane.minWidthDistance;
    maxWidthDistance = lane.maxWidthDistance;
}

void AIVehicle::aimAtNextNode(Transform* next) {
    if (!next) {
        hold("has no next node (end of its road)");
        return;
    }
    // The next node in the vehicle's own frame (x right, z forward), in world units.
    const Transform& self = transform();
    const Vec3 local = glm::inverse(self.rotation()) * (nodePosition(*next) - self.position());
    const float angle = std::atan2(local.x + widthDistance, local.z) * kRadToDeg;
    targetAngle = std::clamp(turnOffCorner(next, swerveOnRoad(next, angle)), -65.0f, 65.0f);
}

float AIVehicle::turnOffCorner(Transform* next, float target) {
    Transform* junction = currentNode.get();
    Transform* from = lastNode.get();
    if (!junction || junction != cachedNode_ || !cachedJunction_ || !from || !next || from == junction) return target;
    PathNode* arriving = arrivalRoad_.of(*from);
    PathNode* crossing = exitRoad(*next);
    if (!arriving || !crossing || arriving->roadHalfWidth <= 0.0f || crossing->roadHalfWidth <= 0.0f) return target;
    const Vec3 centre = nodePosition(*junction);
    float offset = 0.0f, heading = 0.0f;
    glm::vec2 along(0.0f);
    if (!placeOnLine(nodePosition(*from), centre, offset, heading, along)) return target;
    const Vec3 at = transform().position();
    const float toCorner = glm::dot(glm::vec2(centre.x - at.x, centre.z - at.z), along) - crossing->roadHalfWidth;
    return traffic::keepTurnOffCorner(target, offset, heading, arriving->roadHalfWidth - kKerbClearance, toCorner);
}

float AIVehicle::swerveOnRoad(Transform* next, float routeAngle) {
    // Along a road whose kerbs are known, the avoidance swerve stops at the kerb: a car that
    // swerves round a queue or a slower car ahead would otherwise climb onto the sidewalk and
    // into the poles there.
    if (raycastSteer == 0.0f) return routeAngle;
    float offset = 0.0f, heading = 0.0f, reach = 0.0f;
    if (!placeOnRoad(next, offset, heading, reach)) return routeAngle + raycastSteer;
    return traffic::keepSwerveOnRoad(routeAngle, raycastSteer, offset, heading, reach);
}

bool AIVehicle::reverseLeavesRoad() {
    float offset = 0.0f, heading = 0.0f, reach = 0.0f;
    return placeOnRoad(nextNode.get(), offset, heading, reach) && traffic::reverseLeavesRoad(offset, heading, reach);
}

bool AIVehicle::placeOnRoad(Transform* next, float& offset, float& heading, float& reach) {
    // The road is the one from the current node on; in a junction, the exit's road (straight
    // across, that is the road the car came along).
    Transform* from = currentNode.get();
    PathNode* road = nullptr;
    if (from && from == cachedNode_) {
        if (!cachedPathOwner_.expired()) road = cachedPath_;
        else if (cachedJunction_ && next) road = exitRoad(*next);
    }
    reach = road ? road->roadHalfWidth - kKerbClearance : 0.0f;
    if (!from || !next || from == next || reach <= 0.0f) return false;
    glm::vec2 along(0.0f);
    return placeOnLine(nodePosition(*from), nodePosition(*next), offset, heading, along);
}

bool AIVehicle::placeOnLine(const Vec3& start, const Vec3& end, float& offset, float& heading, glm::vec2& along) const {
    along = glm::vec2(end.x - start.x, end.z - start.z);
    const float length = glm::length(along);
    if (length < 1e-3f) return false;
    along /= length;
    const Vec3 at = transform().position();
    const glm::vec2 rel(at.x - start.x, at.z - start.z);
    offset = rel.x * along.y - rel.y * along.x;  // right of the line (x east, z north)
    const Vec3 f = transform().forward();
    heading = std::atan2(f.x * along.y - f.z * along.x, f.x * along.x + f.z * along.y) * kRadToDeg;
    return true;
}

float AIVehicle::roadSpeedLimit(Transform* next) {
    Transform* node = currentNode.get();
    if (node && node == cachedNode_ && cachedJunction_ && !cachedNodeOwner_.expired())
        return cachedJunction_->crossingSpeed;
    if (Junction* ahead = next && next != node ? junctionAhead_.of(*next) : nullptr) return ahead->crossingSpeed;
    return 0.0f;
}

float AIVehicle::laneOffset() const {
    Transform* from = lastNode.get();
    Transform* to = nextNode.get();
    if (!from || !to) return 0.0f;
    const Vec3 start = from->position();
    Vec3 along = to->position() - start;
    along.y = 0.0f;
    const float length = glm::length(along);
    if (length < 1e-4f) return 0.0f;
    const Vec3 right(along.z / length, 0.0f, -along.x / length);
    return glm::dot(transform().position() - start, right);
}

void AIVehicle::hold(const std::string& reason) {
    holdReason_ = reason;
    if (std::find(said_.begin(), said_.end(), reason) != said_.end()) return;
    said_.push_back(reason);
    log::warn("AIVehicle " + gameObject().path() + " stands braked: " + reason);
}

// ---- spawning -------------------------------------------------------------------------------

void AIVehicle::resetDriving() {
    lastNode.reset();
    AIAccel = 0.0f;
    AISteer = 0.0f;
    AIBrake = false;
    trafficStop = false;
    oneWay = false;
    widthDistance = 0.0f;
    minWidthDistance = 0.0f;
    maxWidthDistance = 0.0f;
    vehicleSpeed = 0.0f;
    waitingTime = 0.0f;
    raycastSteer = 0.0f;
    currentFwdSpeed = forwardSpeed;
    stopTimer = 0.0f;
    targetAngle = 0.0f;
    wayActive = false;
    waysActive = false;
    RearGear = false;
    hittingTimer = 0.0f;
    holdReason_.clear();
    roadSpeedLimit_ = 0.0f;
    sensed_.frame = -1;
    known_ = {};
}

void AIVehicle::placeOnRoad(Transform& node, Transform& next, WayMove way, const std::string& statue) {
    vehicleStatus = VehicleStatus::AI;
    currentNode = refTo(&node);
    nextNode = refTo(&next);
    wayMove = way;
    myStatue = statue;
    resetDriving();
    // A vehicle used again after its scene start: apply what the scene start decides.
    AIActive = true;
    if (PathNode* path = node.getComponent<PathNode>(); path && path->mode == "OnWay") oneWay = true;
}

engine::Routine AIVehicle::Typer(std::string instruction) {
    CaptionStyle style;
    style.clearFirst = true;
    style.openingWait = false;
    style.guard = &corrotine;
    UIManager* hud = UIManager::instance.get();
    return typeCaption(hud ? hud->missionText : engine::Ref<engine::Text>(), std::move(instruction), style);
}
