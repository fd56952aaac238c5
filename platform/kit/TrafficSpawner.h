// platform/kit/TrafficSpawner.h — city traffic from a fixed pool of vehicles.
//
// At scene start the spawner makes `poolSize` copies of its vehicle templates (hidden until
// used) and collects the road's path nodes. Every frame it puts idle vehicles on path nodes
// around the player — between minDistance and maxDistance from the viewpoint, never where
// the player can see them appear and never where a body already stands — and takes back
// vehicles the player cannot see that have drifted beyond recycleDistance or have not moved
// for stuckTime seconds, so no jam lasts forever. A vehicle stuck where the player can see it
// gets a way back too: one lying on its side or roof is put back on its wheels where it is
// after `uprightTime` seconds; one that has stood for `viewStuckTime` seconds, not waiting at a
// light, is taken back even in view (a car nose-on against something it cannot get round would
// otherwise stand there for ever). A vehicle the player is boarding, driving or leaving (its
// rig's playerAboard, or status Player) is never taken back, stuck or not; one the player has
// left (no longer traffic) stays where it was left until it is beyond recycleDistance and out
// of sight, and then joins the pool again.
//
// A spawned vehicle is put on the road as the driver expects: on a "TwoWay" node it goes,
// at even odds, towards previousNode as Left/"NextPoint" or towards nextNode as
// Right/"PreviousPoint"; on any other node towards nextNode as Right/"PreviousPoint".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/kit/KitTypes.h"

namespace engine {

class PathNode;
class VehicleRig;

// What the spawner needs of a vehicle's driver; the game's driver component provides it.
class TrafficDriver {
public:
    virtual ~TrafficDriver() = default;
    // Status AI, currentNode = node, nextNode = next, direction and travel label; clears what
    // an earlier trip left behind (back-off, junction choice, lane offset).
    virtual void placeOnRoad(Transform& node, Transform& next, WayMove way, const std::string& statue) = 0;
    // Still computer-driven traffic (not taken over by the player).
    virtual bool isTraffic() const = 0;
    // Standing at a light that is not Go (a wait that ends by itself).
    virtual bool waitingAtSignal() const { return false; }
};

class TrafficSpawner : public Component {
    REFLECTED(TrafficSpawner);

public:
    // A larger pool is taken as a broken scene (a mistyped 4000000000 would copy cars until
    // memory runs out): the pool is cut to this size with an error.
    static constexpr int kMaxPoolSize = 10000;

    std::vector<Ref<GameObject>> vehicleTemplates;  // copied round-robin to fill the pool
    int poolSize = 20;
    Ref<GameObject> roads;         // path nodes are collected below it; empty = the whole scene
    Ref<Transform> center;         // empty = the traffic director's viewpoint
    float minDistance = 30.0f;     // spawn no nearer than this to the viewpoint...
    float maxDistance = 150.0f;    // ...and no farther than this
    float recycleDistance = 200.0f;
    float viewDistance = 120.0f;   // the player sees this far...
    float viewAngle = 70.0f;       // ...within this many degrees of where the view points
    float stuckTime = 20.0f;       // seconds without moving 2 units before an unseen vehicle goes
    float viewStuckTime = 45.0f;   // ...and before one in view goes (not while it waits at a light)
    float uprightTime = 3.0f;      // seconds on its side or roof before a vehicle is put back upright
    float clearance = 10.0f;       // no spawn this close to another pooled vehicle...
    float bodyClearance = 3.0f;    // ...nor where any body's bounding box (a parked car, a crate)
                                   // comes this close to the spot
    float spawnHeight = 0.5f;      // above the node
    int spawnsPerFrame = 2;

    int activeCount() const;
    int pooled() const { return static_cast<int>(pool_.size()); }
    int spawnCount() const { return spawned_; }
    int recycleCount() const { return recycled_; }
    int uprightCount() const { return uprighted_; }

    // Takes a vehicle of the pool off the road at once (one that left the world, say); false
    // for a vehicle that is not this spawner's traffic.
    bool takeBack(GameObject& vehicle);

    // Whether a world point is where the player could see a vehicle appear or vanish.
    bool inView(const Vec3& point) const;

    void start() override;
    void update() override;

private:
    struct Slot {
        Ref<GameObject> vehicle;
        TrafficDriver* driver = nullptr;
        Vec3 anchor{0.0f};
        float stillTime = 0.0f;
        float overturnedTime = 0.0f;
        bool released = false;  // the player's (boarded, driven or left): not ours for now
        // The driver as the drive component sees it (who drives), found once with the driver.
        const VehicleDriverLink* link = nullptr;
        // The vehicle's rig (boarding), looked up again only when the vehicle's components change:
        // every vehicle is asked whether the player holds it every frame.
        Ref<VehicleRig> rig;  // a checked reference: a rig taken off the vehicle reads as none
        size_t rigLookedAt = SIZE_MAX;  // the vehicle's component count at the last look-up
        // The vehicle while it exists and is not destroyed.
        GameObject* live() const { return vehicle.get(); }
    };
    Transform* eye() const;
    void fillPool();
    void collectNodes();
    bool trySpawn(const Vec3& eyePosition);
    bool spawnAt(Slot& slot, PathNode& node);
    void recycleFar(const Vec3& eyePosition);
    // Puts an overturned vehicle back on its wheels where it lies, facing the way it faced.
    void putUpright(GameObject& vehicle);
    bool heldByPlayer(Slot& slot) const;

    std::vector<Slot> pool_;
    std::vector<std::weak_ptr<Component>> nodes_;
    int spawned_ = 0;
    int recycled_ = 0;
    int uprighted_ = 0;
};
REFLECT(TrafficSpawner, FIELD(vehicleTemplates), FIELD(poolSize), FIELD(roads), FIELD(center), FIELD(minDistance),
        FIELD(maxDistance), FIELD(recycleDistance), FIELD(viewDistance), FIELD(viewAngle), FIELD(stuckTime), FIELD(viewStuckTime),
        FIELD(uprightTime),
        FIELD(clearance), FIELD(bodyClearance), FIELD(spawnHeight), FIELD(spawnsPerFrame), FIELD(spawned_), FIELD(recycled_))

}  // namespace engine
