/*
 * Keeps traffic going around the viewer with a fixed pool of vehicles that are moved about rather
 * than created anew. start() gathers the usable path nodes and fills the pool with inactive
 * copies; with a viewpoint available, update() first takes back vehicles that are far or stuck,
 * then puts idle ones down on nodes out of view. A slot's vehicle is idle while inactive and on
 * the road while active. `released` marks one the player has taken, which is kept out of spawning
 * and counting until recycleFar() clears the flag.
 */
#include "platform/kit/TrafficSpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficDirector.h"
#include "platform/kit/VehicleRig.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

namespace {
constexpr float kStuckMove = 2.0f;  // moving less than this counts as standing still
constexpr int kMaxTriesPerSpawn = 8;
constexpr float kUprightCos = 0.5f;  // tilted more than 60 degrees counts as overturned

// A node can only start a vehicle that has somewhere to go. One-way traffic runs towards nextNode,
// so the last node of a one-way road is left out, while on a two-way road either neighbour will
// do.
bool usable(const PathNode& node) {
    if (node.mode == "TwoWay") return node.nextNode || node.previousNode;
    return static_cast<bool>(node.nextNode);
}
}  // namespace

// An explicit `center` wins over the director's viewpoint. A null result makes update() do nothing
// at all.
Transform* TrafficSpawner::eye() const {
    if (Transform* c = center.get()) return c;
    if (TrafficDirector* director = TrafficDirector::manager.get()) return director->viewpoint();
    return nullptr;
}

bool TrafficSpawner::inView(const Vec3& point) const {
    Transform* e = eye();
    if (!e) return false;
    const Vec3 to = point - e->position();
    const float d = glm::length(to);
    if (d > viewDistance) return false;
    if (d < 1e-3f) return true;
    // viewAngle is measured from the forward axis to one side, so 60 covers a cone 120 degrees
    // wide. Only distance and angle count: a point behind a building is still in view.
    const float cosAngle = glm::dot(to / d, e->forward());
    return cosAngle >= std::cos(glm::radians(std::clamp(viewAngle, 0.0f, 180.0f)));
}

int TrafficSpawner::activeCount() const {
    int n = 0;
    for (const Slot& s : pool_)
        if (GameObject* v = s.live(); v && !s.released && v->activeSelf()) ++n;
    return n;
}

void TrafficSpawner::start() {
    collectNodes();
    fillPool();
}

void TrafficSpawner::collectNodes() {
    nodes_.clear();
    auto take = [&](GameObject& object) {
        for (PathNode* node : object.getComponents<PathNode>())
            if (usable(*node)) nodes_.push_back(node->weak_from_this());
        return true;
    };
    if (GameObject* under = roads.get()) {
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            // An inactive object hides its whole subtree, so roads switched off at start give no
            // nodes, even if they are switched on later.
            if (!o.activeSelf()) return;
            take(o);
            for (const auto& c : o.children()) walk(*c);
        };
        walk(*under);
    } else {
        world().visit(false, take);
    }
    if (nodes_.empty()) log::warn("TrafficSpawner " + gameObject().path() + ": no path node to spawn on");
}

void TrafficSpawner::fillPool() {
    pool_.clear();
    std::vector<GameObject*> templates;
    for (const auto& t : vehicleTemplates)
        if (GameObject* g = t.get()) templates.push_back(g);
    if (templates.empty()) {
        if (poolSize > 0) log::warn("TrafficSpawner " + gameObject().path() + ": no vehicle template");
        return;
    }
    int size = poolSize;
    if (size > kMaxPoolSize) {
        log::error("TrafficSpawner " + gameObject().path() + ": poolSize " + std::to_string(poolSize) +
                   " is beyond the limit of " + std::to_string(kMaxPoolSize) + "; the pool has " +
                   std::to_string(kMaxPoolSize));
        size = kMaxPoolSize;
    }
    for (int i = 0; i < size; ++i) {
        // Templates are dealt out in turn: with 3 templates and a pool of 7, the first gets copies
        // 1, 4 and 7 and the others two each.
        GameObject* original = templates[static_cast<size_t>(i) % templates.size()];
        GameObject* copy = world().instantiate(*original, original->transform().position(), original->transform().rotation());
        if (!copy) continue;
        copy->name = original->name + " " + std::to_string(i + 1);
        // Inactive is what trySpawn() takes for idle, so a copy waits like this until it is
        // placed.
        copy->setActive(false);
        Slot slot;
        slot.vehicle = Ref<GameObject>(sharedOf(*copy));
        slot.driver = copy->getComponent<TrafficDriver>();
        // The link may be null when the driver does not implement it; heldByPlayer() tests for
        // that.
        slot.link = dynamic_cast<const VehicleDriverLink*>(slot.driver);
        if (!slot.driver) {
            log::warn("TrafficSpawner " + gameObject().path() + ": template " + original->path() +
                      " has no traffic driver");
            // Every slot in the pool must have a driver, since other methods use slot.driver
            // unchecked. The dropped copy is not replaced, so the pool can end up smaller than
            // `size`.
            world().destroy(*copy);
            continue;
        }
        pool_.push_back(slot);
    }
}

// Places an idle vehicle at a node, facing along the road. Every check comes before the first
// change, so a false return leaves the vehicle inactive and untouched, and trySpawn() can offer
// the same slot another node.
bool TrafficSpawner::spawnAt(Slot& slot, PathNode& node) {
    GameObject* vehicle = slot.live();
    if (!vehicle) return false;
    Transform* faced = nullptr;
    WayMove way = WayMove::Right;
    std::string statue = "PreviousPoint";
    if (node.mode == "TwoWay") {
        // With both neighbours present the direction is an even chance; with one, it is forced.
        // Heading for nextNode goes with the label "PreviousPoint" and heading for previousNode
        // with "NextPoint".
        const bool left = node.previousNode && (!node.nextNode || Random::global().chance(0.5f));
        if (left) {
            way = WayMove::Left;
            statue = "NextPoint";
            faced = node.previousNode.get();
        } else {
            faced = node.nextNode.get();
        }
    } else {
        faced = node.nextNode.get();
    }
    if (!faced) return false;
    const Vec3 at = node.transform().position();
    Vec3 heading = faced->position() - at;
    // Flattened so the vehicle starts level on a slope. Nodes directly above one another leave no
    // heading, and the spawn is refused.
    heading.y = 0.0f;
    if (glm::length(heading) < 1e-3f) return false;
    heading = glm::normalize(heading);
    const Vec3 right(heading.z, 0.0f, -heading.x);  // x right, z forward: right of heading
    // Two-way traffic keeps right of the node line: start in the middle of the right half.
    const float lane = node.mode == "TwoWay" ? 0.5f * (3.0f + std::clamp(node.widthDistance, 3.0f, 20.0f)) : 0.0f;
    // With the default widthDistance of 5 the two-way lane is 0.5 * (3 + 5) = 4 units from the
    // node line. Since `right` turns with the heading, opposite directions land on opposite sides.
    const Vec3 spot = at + right * lane + kWorldUp * spawnHeight;
    if (Physics::bodyNear(world(), spot, bodyClearance)) return false;  // a parked car, say
    Transform& t = vehicle->transform();
    t.setPosition(spot);
    t.setRotation(lookRotation(heading));
    // The driver gets its road, direction and label before activation, so the vehicle does not go
    // live with those of its last trip.
    slot.driver->placeOnRoad(node.transform(), *faced, way, statue);
    vehicle->setActive(true);
    // A vehicle of the pool taken back while it moved would come back with that motion: a bike
    // taken back in the middle of a turn reappeared on another street still spinning and ran
    // onto the kerb. Put down, it stands.
    if (auto* body = vehicle->getComponent<Rigidbody>()) {
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
    }
    // The standing-still clock starts from the new spot; an old anchor would belong to another
    // street.
    slot.anchor = t.position();
    slot.stillTime = 0.0f;
    ++spawned_;
    return true;
}

// Tries to put the first idle vehicle down at a randomly drawn node. False means no idle vehicle,
// no nodes, or no suitable node within the allowed tries.
bool TrafficSpawner::trySpawn(const Vec3& eyePosition) {
    Slot* idle = nullptr;
    for (Slot& s : pool_) {
        GameObject* v = s.live();
        if (v && !s.released && !v->activeSelf()) {
            idle = &s;
            break;
        }
    }
    if (!idle || nodes_.empty()) return false;
    for (int attempt = 0; attempt < kMaxTriesPerSpawn; ++attempt) {
        auto weak = nodes_[static_cast<size_t>(Random::global().range(0, static_cast<int>(nodes_.size())))];
        auto c = weak.lock();
        if (!c || c->isDestroyed() || !c->isActiveAndEnabled()) continue;
        auto& node = static_cast<PathNode&>(*c);
        const Vec3 at = node.transform().position();
        const float d = glm::distance(at, eyePosition);
        // The node must lie in the ring between minDistance and maxDistance and out of view, so
        // that vehicles do not pop up before the player.
        if (d < minDistance || d > maxDistance || inView(at)) continue;
        bool crowded = false;
        // Released vehicles count here too: a car the player left standing still takes up room.
        for (const Slot& s : pool_) {
            GameObject* v = s.live();
            if (!v || !v->activeSelf()) continue;
            if (glm::distance(v->transform().position(), at) < clearance) {
                crowded = true;
                break;
            }
        }
        if (crowded) continue;
        if (spawnAt(*idle, node)) return true;
    }
    return false;
}

bool TrafficSpawner::heldByPlayer(Slot& slot) const {
    GameObject* v = slot.live();
    if (!v) return false;
    // The rig is looked up again only when the number of components changes or the cached one is
    // gone. A vehicle without a rig therefore costs no search per frame.
    if (slot.rigLookedAt != v->components().size() || (slot.rig.unchecked() && !slot.rig)) {
        slot.rig = refTo(v->getComponent<VehicleRig>());
        slot.rigLookedAt = v->components().size();
    }
    if (const VehicleRig* rig = slot.rig.get(); rig && rig->playerAboard()) return true;
    return slot.link && slot.link->driverStatus() == VehicleStatus::Player;
}

// Decides for each active vehicle whether it stays, in a fixed order: the player's claim first,
// then vehicles left by the player, then traffic. Ordinary recycling thus never reaches a vehicle
// the player is using.
void TrafficSpawner::recycleFar(const Vec3& eyePosition) {
    const float dt = Time::deltaTime();
    for (Slot& s : pool_) {
        GameObject* v = s.live();
        if (!v || !v->activeSelf()) continue;
        const Vec3 p = v->transform().position();
        const bool far = glm::distance(p, eyePosition) > recycleDistance;
        if (heldByPlayer(s)) {
            s.released = true;  // being boarded, driven or left: the player's
            continue;
        }
        if (!s.driver->isTraffic()) {
            // Left by the player: it stays where it was left, however long it stands there,
            // until it is far away and out of sight; then it joins the pool again.
            s.released = true;
            if (far && !inView(p)) {
                v->setActive(false);
                s.released = false;
                s.stillTime = 0.0f;
                s.overturnedTime = 0.0f;
                ++recycled_;
            }
            continue;
        }
        s.released = false;
        // Time adds up until the vehicle is more than 2 units from its anchor, not until it merely
        // moves. One creeping at 0.1 units a second collects about 20 seconds before the clock
        // resets.
        if (glm::distance(p, s.anchor) > kStuckMove) {
            s.anchor = p;
            s.stillTime = 0.0f;
        } else {
            s.stillTime += dt;
        }
        // Lying on its side or roof: it cannot drive on, wherever it is.
        const bool overturned = glm::dot(v->transform().up(), kWorldUp) < kUprightCos;
        // Only an unbroken spell counts; a vehicle that rights itself starts again from zero.
        s.overturnedTime = overturned ? s.overturnedTime + dt : 0.0f;
        const bool stuck = s.stillTime > stuckTime;
        const bool seen = inView(p);
        const bool stuckInView = seen && s.stillTime > viewStuckTime && !s.driver->waitingAtSignal();
        // Far or stuck vehicles go only while unseen, so one that is far but visible stays. In
        // view, viewStuckTime applies instead, and waiting at a signal excuses the vehicle there
        // but not out of view.
        if (((far || stuck) && !seen) || stuckInView) {
            v->setActive(false);
            s.stillTime = 0.0f;
            s.overturnedTime = 0.0f;
            ++recycled_;
        } else if (s.overturnedTime > uprightTime) {
            putUpright(*v);
            s.overturnedTime = 0.0f;
            ++uprighted_;
        }
    }
}

// Lifts the vehicle by spawnHeight and levels it, keeping its compass direction. If the nose
// points straight up or down there is none to keep, and it faces +z. Its motion is cleared so it
// does not go on tumbling.
void TrafficSpawner::putUpright(GameObject& vehicle) {
    Transform& t = vehicle.transform();
    Vec3 heading = t.forward();
    heading.y = 0.0f;
    if (glm::length(heading) < 1e-3f) heading = Vec3(0.0f, 0.0f, 1.0f);
    t.setPosition(t.position() + kWorldUp * spawnHeight);
    t.setRotation(lookRotation(glm::normalize(heading)));
    if (auto* body = vehicle.getComponent<Rigidbody>()) {
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
    }
}

// Returns a traffic vehicle to the pool on request. It refuses vehicles that are released, not
// driven as traffic or not from this pool; one already idle gives true without being counted
// again.
bool TrafficSpawner::takeBack(GameObject& vehicle) {
    for (Slot& s : pool_) {
        if (s.live() != &vehicle || s.released || !s.driver->isTraffic()) continue;
        if (vehicle.activeSelf()) {
            vehicle.setActive(false);
            ++recycled_;
        }
        s.stillTime = 0.0f;
        return true;
    }
    return false;
}

void TrafficSpawner::update() {
    Transform* e = eye();
    if (!e) return;
    const Vec3 eyePosition = e->position();
    // Recycling comes first so that a vehicle freed now can be placed again in the same frame.
    recycleFar(eyePosition);
    // The first failure ends the frame's spawning, which limits the node search when the pool is
    // used up or the surroundings are full.
    for (int i = 0; i < spawnsPerFrame; ++i)
        if (!trySpawn(eyePosition)) break;
}

}  // namespace engine
