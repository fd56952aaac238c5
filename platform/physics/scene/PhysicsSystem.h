// platform/physics/scene/PhysicsSystem.h — the physics of one World: scene components on the
// Bullet world.
//
// Made on first use for a World (a Rigidbody or Collider becoming enabled, a ray query) and
// hooked into it with World::setPhysicsStep; the hook owns the system, so it goes away with its
// World (after the World's objects, so components can still remove what they added).
//
// Every fixed step, after every fixedUpdate:
//   1. Transforms → bodies. A kinematic body follows its object, also when a moving parent
//      carries it (the body travels and pushes what is in its way). A dynamic body whose object
//      was moved by game code or a script since the last step is teleported there (its
//      velocity is kept). Colliders follow their objects; changed sizes, layers, trigger flags
//      and re-parenting (a collider that now hangs under another Rigidbody) are taken up.
//      Static scenery (a collider with no Rigidbody) that has not changed for 50 steps is
//      looked at every kQuietStride-th step only (in turns, on worker threads while step 2
//      runs): moving it from game code takes effect within 0.16 s, and from then on it is
//      followed every step again. Enabling or showing a collider places it at once. With many
//      colliders to look at in a step (a city's scenery and traffic), which of them changed is
//      worked out on worker threads; the changed ones are then synced on the calling thread in
//      list order, as one by one.
//   2. One simulation step of 0.02 s.
//   3. Dynamic bodies' poses are written to their objects' transforms.
//   4. Events (see below).
//
// Events. A collider's events go to every component of the collider's object and, when the
// collider belongs to a Rigidbody on another object (a child volume of a vehicle), to every
// component of the Rigidbody's object. Each component hears them only while it is
// isActiveAndEnabled() at delivery time. The "other" argument is the other Collider component.
// A receiving object hears one event per other collider, however many of its own colliders
// touch it: a vehicle whose body and child volume are both inside a zone gets one enter (when
// the first of them goes in), a stay each step while any is inside, and one exit (when the last
// leaves). Order within a step: exits, enters, stays, collision enters; each in the Bullet
// world's order (by collider creation), so equal runs give equal events.
// - Trigger stays come every physics step while overlapping, bodies at rest included.
// - Disabling a collider, hiding its object or disabling or hiding its Rigidbody while it
//   overlaps a volume gives a trigger exit at the next step, to both sides (the side that was
//   hidden hears nothing, its components being inactive). Destroying it gives the exit to the
//   side that remains. Enabling or showing it again inside the volume gives a fresh enter.
// - A scene load drops every pending overlap: objects that survive the load get no exits from
//   the volumes of the scene that went away.
//
// Rays (Physics::raycast) see the world as of the last step; colliders enabled since are
// included. They may run on several threads at once between steps.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class World;
class GameObject;
class Component;
class Collider;
class Rigidbody;

class PhysicsSystem {
public:
    // Still scenery is looked at every kQuietStride-th step, while the simulation runs; what
    // moved is synced at the next step. So a move takes effect within kQuietPickUpSteps.
    static constexpr int kQuietStride = 7;
    static constexpr int kQuietPickUpSteps = kQuietStride + 1;
    // Colliders per worker thread when a step looks at many (a city's scenery and traffic):
    // below twice this the calling thread looks at them alone, else the engine's worker team
    // does (platform/core/Workers.h). Still scenery looked at during the simulation (from this
    // many on) gets one worker for each kQuietPerLooker, the calling thread simulating.
    static constexpr int kCollidersPerThread = 128;
    static constexpr int kQuietPerLooker = 2048;
    // Worker threads may be switched off (benchmarks' serial figures, tests of equality).
    static void setParallel(bool on);

    explicit PhysicsSystem(World& world);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system of `world`, made and hooked on first use.
    static PhysicsSystem& of(World& world);
    // The system of `world` if it has one; safe from any thread.
    static std::shared_ptr<PhysicsSystem> find(const World& world);

    World& world() const { return *world_; }
    physics::PhysicsWorld& backend() { return backend_; }
    const physics::PhysicsWorld& backend() const { return backend_; }
    uint64_t stepCount() const { return backend_.stepCount(); }
    // Threads that looked at the colliders in the last step (1 = the calling thread alone).
    int syncThreads() const { return syncThreads_; }

    // The fixed-step hook: sync, simulate, write back, deliver.
    void step();

    // ---- used by the components ----
    void addRigidbody(Rigidbody& body);
    void removeRigidbody(Rigidbody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    // The enabled Rigidbody components, in the order they were enabled.
    const std::vector<Rigidbody*>& rigidbodies() const { return bodies_; }
    // The collider may have stopped being quiet scenery (it now hangs on a body): follow it
    // every step again.
    void colliderBusy(Collider& collider);

private:
    struct Contact;
    void syncToBackend();
    void simulateWhileLookingAtScenery();
    void lookAtQuietScenery(size_t begin, size_t end);
    // Whether colliders_[slot] is in line; if so, notes that it stayed so (reads the scene only,
    // writes only what is the collider's own and its quiet_ entry: safe on worker threads).
    bool lookAt(uint32_t slot);
    void writeBack();
    void deliverEvents();
    void sceneUnloading();

    World* world_;
    physics::PhysicsWorld backend_;
    std::vector<Rigidbody*> bodies_;      // enabled Rigidbody components
    std::vector<Collider*> colliders_;    // enabled Collider components
    // Per entry of colliders_: quiet as of its last sync, so that the scenery skipped in a step
    // is skipped without touching it.
    std::vector<unsigned char> quiet_;
    std::vector<uint32_t> due_;       // this step's colliders to look at, by index in colliders_
    std::vector<uint32_t> polled_;    // this step's quiet scenery to look at during the simulation
    std::vector<unsigned char> out_;  // per entry of due_: out of line, to be synced
    int syncThreads_ = 1;
    // Trigger overlaps after the last step: (receiving object, other collider) pairs.
    std::vector<Contact> overlaps_;
    // A step's event delivery works in these, kept from step to step so that it allocates
    // nothing once the game runs: the contacts now, the step's collisions and the overlaps
    // before it, their (receiver, other) keys sorted for looking up, a receiver's components.
    using ContactKey = std::pair<const void*, const void*>;
    std::vector<Contact> now_, collisions_, previous_;
    std::vector<std::pair<ContactKey, size_t>> keyOrder_;
    std::vector<ContactKey> nowKeys_, collisionKeys_, previousKeys_;
    std::vector<std::shared_ptr<Component>> receiverComponents_;
};

// A world pose with the scale that goes with it.
struct WorldPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    // Identifies the chain of parents: changes when the object is re-parented.
    uint64_t chain = 0;
};
// The pose of an object computed from its local values the way Transform does.
WorldPose worldPoseOf(const GameObject& object);

}  // namespace engine
