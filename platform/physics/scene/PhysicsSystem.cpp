#include "platform/physics/scene/PhysicsSystem.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/core/Workers.h"
#include "platform/core/World.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Collision.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

namespace {

bool g_parallel = true;

// World → its system. The World's physics-step hook owns the system; this only finds it.
std::shared_mutex g_registryMutex;
std::vector<std::pair<const World*, std::weak_ptr<PhysicsSystem>>> g_registry;

Collider* componentOf(const physics::Collider* c) { return c ? static_cast<Collider*>(c->owner()) : nullptr; }

}  // namespace

WorldPose worldPoseOf(const GameObject& object) {
    WorldPose pose;
    uint64_t chain = 1469598103934665603ull;
    // Up through the transforms (each knows its parent's): the chain of them names the parents.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        pose.position = t->localPosition + t->localRotation * (t->localScale * pose.position);
        pose.rotation = t->localRotation * pose.rotation;
        pose.scale = t->localScale * pose.scale;
        chain = (chain ^ reinterpret_cast<uintptr_t>(t)) * 1099511628211ull;
    }
    pose.rotation = glm::normalize(pose.rotation);
    pose.chain = chain;
    return pose;
}

// One receiving object and the other collider it touches.
struct PhysicsSystem::Contact {
    GameObject* receiver = nullptr;
    std::weak_ptr<GameObject> receiverRef;
    Collider* other = nullptr;
    // The other side stays readable through the step after it was destroyed (its exit).
    std::shared_ptr<Component> otherRef;
    std::shared_ptr<GameObject> otherObject;
    std::shared_ptr<GameObject> otherRoot;
    Collider* own = nullptr;
    const physics::Event* event = nullptr;  // collision enters only
};

PhysicsSystem::PhysicsSystem(World& world) : world_(&world) {}

void PhysicsSystem::setParallel(bool on) { g_parallel = on; }

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::of(World& world) {
    {
        std::shared_lock lock(g_registryMutex);
        for (auto& [w, weak] : g_registry)
            if (w == &world)
                if (auto s = weak.lock()) return *s;
    }
    std::unique_lock lock(g_registryMutex);
    std::erase_if(g_registry, [&](auto& entry) { return entry.second.expired() || entry.first == &world; });
    auto system = std::make_shared<PhysicsSystem>(world);
    g_registry.emplace_back(&world, system);
    std::weak_ptr<PhysicsSystem> weak = system;
    world.addSceneUnloadHook([weak] {
        if (auto s = weak.lock()) s->sceneUnloading();
    });
    PhysicsSystem& ref = *system;
    world.setPhysicsStep([system = std::move(system)] { system->step(); });
    return ref;
}

std::shared_ptr<PhysicsSystem> PhysicsSystem::find(const World& world) {
    std::shared_lock lock(g_registryMutex);
    for (auto& [w, weak] : g_registry)
        if (w == &world) return weak.lock();
    return nullptr;
}

// ---- membership --------------------------------------------------------------------------------

void PhysicsSystem::addRigidbody(Rigidbody& body) {
    if (body.listIndex_ != SIZE_MAX) return;
    body.listIndex_ = bodies_.size();
    bodies_.push_back(&body);
}

void PhysicsSystem::removeRigidbody(Rigidbody& body) {
    const size_t i = body.listIndex_;
    if (i == SIZE_MAX || i >= bodies_.size() || bodies_[i] != &body) return;
    bodies_[i] = bodies_.back();
    bodies_[i]->listIndex_ = i;
    bodies_.pop_back();
    body.listIndex_ = SIZE_MAX;
}

void PhysicsSystem::addCollider(Collider& collider) {
    if (collider.listIndex_ != SIZE_MAX) return;
    collider.listIndex_ = colliders_.size();
    colliders_.push_back(&collider);
    quiet_.push_back(0);
}

void PhysicsSystem::removeCollider(Collider& collider) {
    const size_t i = collider.listIndex_;
    if (i == SIZE_MAX || i >= colliders_.size() || colliders_[i] != &collider) return;
    colliders_[i] = colliders_.back();
    colliders_[i]->listIndex_ = i;
    quiet_[i] = quiet_.back();
    colliders_.pop_back();
    quiet_.pop_back();
    collider.listIndex_ = SIZE_MAX;
}

void PhysicsSystem::colliderBusy(Collider& collider) {
    const size_t i = collider.listIndex_;
    if (i < colliders_.size() && colliders_[i] == &collider) quiet_[i] = 0;
}

void PhysicsSystem::sceneUnloading() { overlaps_.clear(); }

// ---- the step -----------------------------------------------------------------------------------

void PhysicsSystem::step() {
    syncToBackend();
    simulateWhileLookingAtScenery();
    writeBack();
    deliverEvents();
}

void PhysicsSystem::syncToBackend() {
    // Bodies first: colliders on them take their pose relative to the body's fresh pose.
    // Swap-removal may reorder the lists while we walk them (a sync never removes, though).
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        b->applySettings();
        b->syncPose();
    }
    // Scenery that has stood still for a while is looked at in turns, one in kQuietStride each
    // step, and while the simulation runs (below): thousands of static boxes would otherwise
    // cost more than the simulation. Everything else is looked at now.
    const uint64_t turn = backend_.stepCount();
    due_.clear();
    polled_.clear();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        if (!quiet_[i]) due_.push_back(static_cast<uint32_t>(i));
        else if ((i + turn) % kQuietStride == 0) polled_.push_back(static_cast<uint32_t>(i));
    }
    // Which of them are out of line only reads the scene (and the bodies' poses set above), so
    // a city's many are looked at on several threads; those that changed are then synced here,
    // in list order, exactly as if each had been synced in turn.
    const int n = static_cast<int>(due_.size());
    out_.assign(due_.size(), 0);
    const int threads = g_parallel ? workers::threadsFor(n, kCollidersPerThread) : 1;
    syncThreads_ = threads;
    workers::parallelFor(n, threads, [this](int begin, int end) {
        for (int i = begin; i < end; ++i)
            if (!lookAt(due_[static_cast<size_t>(i)])) out_[static_cast<size_t>(i)] = 1;
    });
    for (int i = 0; i < n; ++i) {
        if (!out_[static_cast<size_t>(i)]) continue;
        Collider* c = colliders_[due_[static_cast<size_t>(i)]];
        c->sync(*this);
        if (c->listIndex_ < quiet_.size() && colliders_[c->listIndex_] == c) quiet_[c->listIndex_] = c->quiet() ? 1 : 0;
    }
}

bool PhysicsSystem::lookAt(uint32_t slot) {
    Collider* c = colliders_[slot];
    if (!c->inLine()) return false;
    c->stayedInLine();
    if (const unsigned char quiet = c->quiet() ? 1 : 0; quiet_[slot] != quiet) quiet_[slot] = quiet;
    return true;
}

void PhysicsSystem::lookAtQuietScenery(size_t begin, size_t end) {
    // A quiet collider found out of line is followed every step again from the next step on,
    // where the look before the simulation syncs it.
    for (size_t i = begin; i < end; ++i)
        if (!lookAt(polled_[i])) quiet_[polled_[i]] = 0;
}

void PhysicsSystem::simulateWhileLookingAtScenery() {
    // The simulation reads and writes only the Bullet world; looking at quiet scenery reads only
    // the scene and what each collider keeps of itself. So worker threads look at the scenery
    // while the calling thread simulates, and what they find is the same as looking first.
    // Under contention the workers may not come at all: then the calling thread looks at what
    // is left once its step is done, as it would alone.
    const size_t n = polled_.size();
    // The calling thread simulates; one worker for every kQuietPerLooker colliders looks. The
    // simulation takes far longer than looking at thousands of colliders, and every worker
    // woken costs the calling thread a system call before it can simulate.
    const int count = static_cast<int>(n);
    const int lookers = g_parallel && count >= kCollidersPerThread ? (count + kQuietPerLooker - 1) / kQuietPerLooker : 0;
    const int team = lookers > 0 ? std::min(lookers + 1, workers::teamSize()) : 1;
    if (team <= 1) {
        lookAtQuietScenery(0, n);
        backend_.step();
        return;
    }
    workers::alongside([this] { backend_.step(); }, static_cast<int>(n), team, [this](int begin, int end) {
        lookAtQuietScenery(static_cast<size_t>(begin), static_cast<size_t>(end));
    });
    syncThreads_ = std::max(syncThreads_, team);
}

void PhysicsSystem::writeBack() {
    for (Rigidbody* b : bodies_) b->writeBack();
}

namespace {
// Keeps the first contact of each (receiver, other) pair, in their order, and gives the pairs'
// keys sorted in `keys`.
template <class ContactList, class Key>
void keepFirstOfEach(ContactList& list, std::vector<std::pair<Key, size_t>>& order, std::vector<Key>& keys) {
    order.clear();
    for (size_t i = 0; i < list.size(); ++i) order.push_back({Key{list[i].receiver, list[i].other}, i});
    std::sort(order.begin(), order.end());
    keys.clear();
    size_t kept = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && order[i].first == order[i - 1].first) {
            list[order[i].second].receiver = nullptr;  // a later one of the pair: dropped below
            continue;
        }
        keys.push_back(order[i].first);
        ++kept;
    }
    if (kept != list.size()) std::erase_if(list, [](const auto& c) { return c.receiver == nullptr; });
}

template <class Key>
bool holds(const std::vector<Key>& sortedKeys, const Key& key) {
    return std::binary_search(sortedKeys.begin(), sortedKeys.end(), key);
}
}  // namespace

void PhysicsSystem::deliverEvents() {
    using physics::EventKind;
    using Key = ContactKey;
    const std::vector<physics::Event>& events = backend_.events();

    // Who hears an event of a collider: its object, and its body's object when that differs.
    auto receiversOf = [](Collider& c, GameObject* out[2]) {
        out[0] = &c.gameObject();
        out[1] = nullptr;
        if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != out[0]) out[1] = &rb->gameObject();
    };
    auto makeContact = [](GameObject* receiver, Collider& own, Collider& other) {
        Contact c;
        c.receiver = receiver;
        c.receiverRef = receiver->weak_from_this();
        c.other = &other;
        c.otherRef = other.shared_from_this();
        c.otherObject = other.gameObject().shared_from_this();
        c.otherRoot = other.gameObject().root().shared_from_this();
        c.own = &own;
        return c;
    };

    // Trigger overlaps now, one per (receiving object, other collider), the first event's.
    now_.clear();
    collisions_.clear();
    for (const physics::Event& e : events) {
        Collider* own = componentOf(e.collider);
        Collider* other = componentOf(e.other);
        if (!own || !other || own->isDestroyed() || other->isDestroyed()) continue;
        const bool overlapping = e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerStay;
        const bool collision = e.kind == EventKind::CollisionEnter;
        if (!overlapping && !collision) continue;
        GameObject* receivers[2];
        receiversOf(*own, receivers);
        for (GameObject* r : receivers) {
            if (!r) continue;
            auto& list = overlapping ? now_ : collisions_;
            list.push_back(makeContact(r, *own, *other));
            list.back().event = &e;
        }
    }
    keepFirstOfEach(now_, keyOrder_, nowKeys_);
    keepFirstOfEach(collisions_, keyOrder_, collisionKeys_);
    previousKeys_.clear();
    for (const Contact& c : overlaps_) previousKeys_.push_back(Key{c.receiver, c.other});
    std::sort(previousKeys_.begin(), previousKeys_.end());

    // Callbacks may hide, destroy, disable: every test is made at the moment of delivery.
    auto deliver = [this](const Contact& c, auto&& call) {
        std::shared_ptr<GameObject> receiver = c.receiverRef.lock();
        if (!receiver || receiver->isDestroyed() || !receiver->activeInHierarchy()) return;
        // A copy: a callback may add or remove components.
        receiverComponents_.assign(receiver->components().begin(), receiver->components().end());
        for (const auto& component : receiverComponents_)
            if (component->isActiveAndEnabled()) call(*component);
        receiverComponents_.clear();
    };

    previous_.clear();
    previous_.swap(overlaps_);
    overlaps_.assign(now_.begin(), now_.end());
    for (const Contact& c : previous_)
        if (!holds(nowKeys_, Key{c.receiver, c.other}))
            deliver(c, [&](Component& r) { r.onTriggerExit(*c.other); });
    for (const Contact& c : now_)
        if (!holds(previousKeys_, Key{c.receiver, c.other}))
            deliver(c, [&](Component& r) { r.onTriggerEnter(*c.other); });
    for (const Contact& c : now_)
        if (holds(previousKeys_, Key{c.receiver, c.other}))
            deliver(c, [&](Component& r) { r.onTriggerStay(*c.other); });
    for (const Contact& c : collisions_) {
        Collision info;
        info.collider = c.other;
        info.gameObject = c.otherObject.get();
        info.transform = &c.otherObject->transform();
        info.rigidbody = c.other->attachedRigidbody();
        info.root = c.otherRoot.get();
        info.thisCollider = c.own;
        info.point = c.event->point;
        info.normal = c.event->normal;
        info.relativeSpeed = c.event->relativeSpeed;
        info.impactSpeed = c.event->impactSpeed;
        deliver(c, [&](Component& r) { r.onCollisionEnter(info); });
    }
    // What the step held of the objects goes now, as it always did at the step's end.
    previous_.clear();
    now_.clear();
    collisions_.clear();
}

}  // namespace engine
