/*
 * Owns the scene objects and drives them through each frame: waking, starts, physics steps,
 * updates, scheduled work, late updates, then freeing. Activation calls awake and onEnable at once
 * but leaves start to a queue, which is drained at fixed points of the frame. Woken components
 * enter one list, live_, from which each per-frame callback builds its own shorter list.
 * Destruction first runs the callbacks and marks the tree, then parks it in graveyard_, so raw
 * pointers held during the frame stay valid until freeDestroyed() runs near its end. Scene
 * replacement goes through the same two stages and leaves survivors_ untouched.
 */
#include "platform/core/World.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace engine {
namespace {
// Worlds alive, oldest first; the newest is current. Tests make several at a time.
std::vector<World*>& liveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
}

World::World() : scheduler_(clock_) {
    liveWorlds().push_back(this);
    scenes_ = std::make_unique<SceneManager>(*this);
    // An empty unnamed scene stands in until replaceScene() brings another, so createObject() has
    // a root list to add to before anything is loaded.
    activeScene_ = std::make_unique<Scene>();
    activeScene_->name = "";
}

// The world leaves the live list last, so callbacks run by unloadAll() can still reach it through
// current() if it is the newest.
World::~World() {
    unloadAll();
    scheduler_.clear();
    std::erase(liveWorlds(), this);
}

World* World::current() { return liveWorlds().empty() ? nullptr : liveWorlds().back(); }

void World::setListenerVolume(float v) { listenerVolume_ = std::clamp(v, 0.0f, 1.0f); }

// ---- activation ------------------------------------------------------------------------------

void World::collectActivation(GameObject& object, std::vector<Component*>& out) {
    // Hidden or destroyed objects cut off their whole subtree. Only the object's own flag is
    // tested, so the caller must have checked that the ancestors are active. Parents are listed
    // before their children, and that order carries over to the callbacks.
    if (!object.activeSelf_ || object.destroyed_) return;
    for (auto& c : object.components_)
        if (c.get() != object.transform_) out.push_back(c.get());
    for (auto& child : object.children_) collectActivation(*child, out);
}

// The flag and the live_ slot are set before awake() runs: a component that destroys itself there
// is then found by its index and its slot cleared, and a nested activation sees awoken_ and does
// not wake it twice.
void World::wake(Component& c) {
    c.awoken_ = true;
    c.liveIndex_ = live_.size();
    live_.push_back(&c);
    c.awake();
}

// The startQueued_ flag keeps a component from being queued twice when it is hidden and shown
// again before the queue is drained. The queue holds weak references, so it does not keep a
// component alive.
void World::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(c.weak_from_this());
}

void World::activateTree(std::vector<GameObject*> roots) {
    std::vector<Component*> comps;
    for (GameObject* r : roots)
        if (r && r->activeInHierarchy()) collectActivation(*r, comps);
    // Keep the components alive across the passes even if a callback destroys their object.
    std::vector<std::shared_ptr<Component>> hold;
    hold.reserve(comps.size());
    for (Component* c : comps) hold.push_back(c->shared_from_this());

    // Three separate passes: the whole group has awake() behind it before the first onEnable(),
    // and onEnable() before the first start is queued. Conditions are tested again in each pass
    // because an earlier callback may have hidden or destroyed a later component.
    for (Component* c : comps)
        if (!c->destroyed_ && !c->awoken_ && c->gameObject().activeInHierarchy()) wake(*c);
    for (Component* c : comps) {
        if (c->awoken_ && !c->enabledCalled_ && c->isActiveAndEnabled()) {
            c->enabledCalled_ = true;
            c->onEnable();
        }
    }
    for (Component* c : comps)
        if (c->awoken_ && c->isActiveAndEnabled()) queueStart(*c);
}

void World::objectActivated(GameObject& object) { activateTree({&object}); }

// Delayed calls are left pending here; only routines are stopped. destroyTree() drops both.
void World::objectDeactivated(GameObject& object) {
    // Every component below the object that was enabled hears onDisable; routines hosted on
    // any of them stop (a routine hiding its own host finishes its current step first).
    std::vector<std::shared_ptr<Component>> comps;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (auto& c : o.components_)
            if (c.get() != o.transform_) comps.push_back(c);
        for (auto& child : o.children_) walk(*child);
    };
    walk(object);
    for (auto& c : comps) {
        scheduler_.stopAll(*c);
        // Components that never had onEnable() hear nothing. The active state is read again at
        // this point, so one that an earlier onDisable() has made active again is passed over.
        if (c->enabledCalled_ && !c->isActiveAndEnabled()) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
    }
}

// On an object that is hidden or not yet in the world nothing happens now: activateTree() wakes
// the component once the object is live and shown.
void World::componentAdded(Component& c) {
    GameObject& o = c.gameObject();
    if (!o.live_ || !o.activeInHierarchy()) return;
    wake(c);
    if (c.isActiveAndEnabled() && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
    if (c.isActiveAndEnabled()) queueStart(c);
}

// enabledCalled_ pairs the callbacks: onDisable() follows only an onEnable(), and repeated
// switching to the same state calls nothing. It changes before the callback, so a nested switch
// inside the callback sees the new state.
void World::componentEnabledChanged(Component& c) {
    if (!c.awoken_ || c.destroyed_) return;
    if (c.isActiveAndEnabled()) {
        if (!c.enabledCalled_) {
            c.enabledCalled_ = true;
            c.onEnable();
        }
        queueStart(c);
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void World::flushStarts() {
    // Starts may show objects whose components then queue their own starts: drain fully.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        // Locking holds the component for the length of its start(), even if that call destroys
        // its object. The loop goes by index because start() may append to the queue and move its
        // storage.
        std::shared_ptr<Component> c = startQueue_[i].lock();
        if (!c || c->destroyed_) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // re-queued when enabled
        // Set before the call, so that hiding and showing the object from within start() cannot
        // queue a second one.
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

void World::deliver(void (Component::*callback)(), unsigned char idleBit, Callees& callees) {
    // The list grows incrementally: scanned remembers how far live_ has been read. If 10 entries
    // were read and live_ now has 12, only entries 10 and 11 are looked at. This relies on live_
    // only being appended to or nulled in place; when it is compacted the positions shift, and
    // stale forces a reading from the start.
    if (callees.stale) {
        callees.list.clear();
        callees.scanned = 0;
        callees.stale = false;
    }
    for (; callees.scanned < live_.size(); ++callees.scanned)
        if (Component* c = live_[callees.scanned]; c && !(c->idle_ & idleBit)) callees.list.push_back(c);
    // Components woken by a callback wait for the next pass; destroyed ones stay allocated
    // until the end of the frame and test as destroyed.
    bool foundIdle = false;
    const size_t count = callees.list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = callees.list[i];
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        (c->*callback)();
        // Idle components are removed after the loop, since erasing inside it would shift the
        // entries still to be called.
        if (c->idle_ & idleBit) foundIdle = true;
    }
    if (foundIdle) std::erase_if(callees.list, [idleBit](const Component* c) { return (c->idle_ & idleBit) != 0; });
}

void World::invalidateCallees() {
    // Needed whenever live_ is compacted or emptied. The scanned position is reset later, in
    // deliver().
    for (Callees* c : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        c->list.clear();
        c->stale = true;
    }
}

void World::addFrameHook(FramePhase phase, std::function<void()> hook) {
    (phase == FramePhase::AfterUpdate ? afterUpdateHooks_ : beforeRenderHooks_).push_back(std::move(hook));
}

void World::addSceneUnloadHook(std::function<void()> hook) { sceneUnloadHooks_.push_back(std::move(hook)); }

// ---- frame -----------------------------------------------------------------------------------

void World::runPhysicsSteps() {
    // Game time not used up by whole steps carries over. A frame of 0.05 s starting from zero runs
    // two steps and leaves 0.01 s; the next such frame has 0.06 s and runs three. The 1e-9
    // tolerance keeps a sum that falls a hair short of a step from delaying it by a frame.
    clock_.fixedAccumulator += clock_.delta;
    const double step = Clock::kFixedStep;
    // The frame's game time is bounded so that this runs at most kMaxStepsPerFrame times; the
    // count is bounded too so that no rounding can add a step.
    int steps = 0;
    while (clock_.fixedAccumulator + 1e-9 >= step && steps++ < Clock::kMaxStepsPerFrame) {
        clock_.fixedAccumulator -= step;
        ++timings_.physicsSteps;
        clock_.inFixedStep = true;
        deliver(&Component::fixedUpdate, Component::kIdleFixedUpdate, fixedUpdates_);
        if (physicsStep_) physicsStep_();
        // Cleared before the starts run, so start() sees the frame's delta and not the fixed step.
        clock_.inFixedStep = false;
        flushStarts();
    }
    // At most one step's worth is carried into the next frame; any larger backlog is dropped.
    clock_.fixedAccumulator = std::min(clock_.fixedAccumulator, step);
}

// The order is a contract for game code: starts, physics, starts again, update, hooks, scheduled
// work, lateUpdate, and only then destruction.
void World::frame(float unscaledSeconds) {
    clock_.frame++;
    clock_.unscaledDelta = unscaledSeconds;
    clock_.unscaledTime += unscaledSeconds;
    // The cap applies after scaling: 0.25 s at scale 1 gives 0.1 s, while 0.03 s at scale 2 gives
    // 0.06 s.
    clock_.delta = std::min(unscaledSeconds * clock_.scale, Clock::kMaxFrameTime);
    clock_.gameTime += clock_.delta;
    stampFrame_ = clock_.frame;
    stampTime_ = clock_.gameTime;

    using WallClock = std::chrono::steady_clock;
    const auto begin = WallClock::now();
    timings_.physicsSteps = 0;
    flushStarts();
    const auto physicsBegin = WallClock::now();
    runPhysicsSteps();
    const auto physicsEnd = WallClock::now();
    flushStarts();
    deliver(&Component::update, Component::kIdleUpdate, updates_);
    // By index: a hook may add hooks (a facility made on first use).
    for (size_t i = 0; i < afterUpdateHooks_.size(); ++i) afterUpdateHooks_[i]();
    scheduler_.runDue();
    deliver(&Component::lateUpdate, Component::kIdleLateUpdate, lateUpdates_);

    // Delayed destroys come before freeDestroyed(), so what falls due this frame is also freed
    // this frame. The scheduler is collected last, when the destroyed hosts are already gone.
    processDelayedDestroys();
    scenes_->endOfFrame();
    freeDestroyed();
    scheduler_.collect();
    const auto end = WallClock::now();
    timings_.physicsMs = std::chrono::duration<double, std::milli>(physicsEnd - physicsBegin).count();
    // Game time is the rest of the measured span: 9 ms in all with 4 ms of physics gives 5. The
    // hooks before rendering fall outside both figures.
    timings_.gameMs = std::chrono::duration<double, std::milli>(end - begin).count() - timings_.physicsMs;
    for (size_t i = 0; i < beforeRenderHooks_.size(); ++i) beforeRenderHooks_[i]();
}

// ---- objects ---------------------------------------------------------------------------------

void World::setLive(GameObject& object, bool live) {
    // Must run before activation: componentAdded() ignores objects that are not live, so a
    // component added from within awake() would otherwise not be woken.
    object.live_ = live;
    object.world_ = this;
    for (auto& c : object.children_) setLive(*c, live);
}

GameObject& World::createObject(std::string name) {
    auto object = std::make_shared<GameObject>(std::move(name));
    GameObject& ref = *object;
    adoptRoot(std::move(object));
    return ref;
}

void World::adoptRoot(std::shared_ptr<GameObject> root) {
    GameObject* raw = root.get();
    setLive(*raw, true);
    activeScene_->roots.push_back(std::move(root));
    if (raw->activeSelf_) activateTree({raw});
}

std::shared_ptr<GameObject> World::takeRoot(GameObject& root) {
    for (auto* list : {&activeScene_->roots, &survivors_}) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto& r) { return r.get() == &root; });
        if (it != list->end()) {
            // Copied before the erase, which may drop the list's reference and with it the last
            // owner.
            std::shared_ptr<GameObject> out = *it;
            list->erase(it);
            return out;
        }
    }
    return nullptr;
}

void World::putRoot(std::shared_ptr<GameObject> root) {
    root->setParentLink(nullptr);
    // The object joins the active scene, whichever root list it was taken from.
    activeScene_->roots.push_back(std::move(root));
}

std::shared_ptr<GameObject> World::cloneTree(const GameObject& source, CloneMap& map) {
    auto copy = std::make_shared<GameObject>(source.name);
    copy->tag = source.tag;
    copy->layer = source.layer;
    copy->activeSelf_ = source.activeSelf_;
    copy->world_ = this;
    // Copied by hand because the loop below skips the transform, whose reflected fields also leave
    // out the rotation.
    copy->transform_->localPosition = source.transform_->localPosition;
    copy->transform_->localRotation = source.transform_->localRotation;
    copy->transform_->localScale = source.transform_->localScale;
    map.objects[&source] = copy;
    map.components[source.transform_] = copy->components_[0];
    for (const auto& c : source.components_) {
        if (c.get() == source.transform_ || c->destroyed_ || !c->type_->create) continue;
        std::shared_ptr<Component> n = c->type_->create();
        n->object_ = copy.get();
        n->type_ = c->type_;
        n->enabled_ = c->enabled_;
        // References copied here still point into the source tree. instantiate() redirects them
        // afterwards through the map.
        for (const FieldInfo& f : c->type_->fields) f.copy(c->type_->self(n.get()), c->type_->self(c.get()));
        copy->components_.push_back(n);
        map.components[c.get()] = n;
    }
    for (const auto& child : source.children_) {
        if (child->destroyed_) continue;
        copy->attachChild(cloneTree(*child, map), copy->children_.size());
    }
    return copy;
}

GameObject* World::instantiate(GameObject& original, const Vec3& position, const Quat& rotation) {
    if (original.destroyed_) return nullptr;
    CloneMap map;
    std::shared_ptr<GameObject> copy = cloneTree(original, map);
    // Remapping waits until the whole tree is copied, because a field may refer to an object that
    // is cloned later than its own component.
    for (auto& [source, made] : map.components) {
        (void)source;
        if (made.get() == made->object_->transform_) continue;
        for (const FieldInfo& f : made->type_->fields) f.remap(made->type_->self(made.get()), map);
    }
    copy->transform_->localPosition = position;
    copy->transform_->localRotation = glm::normalize(rotation);
    // The copy becomes a root, so it takes the original's world scale: a local scale of 2 under a
    // parent scaled by 3 becomes 6.
    copy->transform_->localScale = original.transform().lossyScale();
    GameObject* raw = copy.get();
    adoptRoot(std::move(copy));
    return raw;
}

void World::destroy(GameObject& object, float seconds) {
    if (object.destroyed_) return;
    if (seconds > 0.0f) {
        // The delay counts in game time: 2 seconds at time scale 0.5 last about 4 real ones, and
        // at scale 0 the object stays. The weak reference lets it be destroyed earlier by other
        // means.
        delayedDestroys_.push_back({object.weak_from_this(), clock_.gameTime + seconds});
        return;
    }
    destroyNow(object);
}

void World::processDelayedDestroys() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        std::shared_ptr<GameObject> o = d.object.lock();
        if (!o || o->destroyed_) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (d.due <= clock_.gameTime + 1e-6) {
            // The entry goes before the callbacks run, as they may append to this vector. From
            // here d is no longer valid, and o keeps the object alive.
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            destroyNow(*o);
        } else {
            ++i;
        }
    }
}

void World::destroyTree(GameObject& object) {
    // onDisable for what was enabled, then onDestroy, deepest last; everything tests as absent
    // from here on and is freed at the end of the frame.
    std::vector<std::shared_ptr<Component>> comps;
    std::vector<GameObject*> objects;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (o.destroyed_) return;
        objects.push_back(&o);
        for (auto& c : o.components_) comps.push_back(c);
        for (auto& child : o.children_) walk(*child);
    };
    walk(object);
    for (auto& c : comps) {
        scheduler_.stopAll(*c);
        scheduler_.cancel(*c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
    }
    for (auto& c : comps) {
        // Only components that were woken get onDestroy(); those that never were go through
        // releaseDormant() instead.
        if (c->awoken_) {
            c->onDestroy();
        } else {
            c->releaseDormant();
        }
    }
    for (auto& c : comps) {
        c->destroyed_ = true;
        if (c->liveIndex_ != SIZE_MAX && c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c.get()) {
            // The slot is nulled, not erased, so that other components' liveIndex_ and the scanned
            // positions stay right. freeDestroyed() closes the gaps later.
            live_[c->liveIndex_] = nullptr;
            ++deadLive_;
            destroyedSinceFree_ = true;
        }
        c->liveIndex_ = SIZE_MAX;
    }
    for (GameObject* o : objects) o->destroyed_ = true;
}

void World::destroyNow(GameObject& object) {
    if (object.destroyed_) return;
    // Holds the object while callbacks run, and is what goes to the graveyard when the object has
    // no parent and is in neither root list.
    std::shared_ptr<GameObject> holder = object.shared_from_this();
    destroyTree(object);
    if (GameObject* p = object.parent_) {
        if (auto h = p->detachChild(object)) graveyard_.push_back(std::move(h));
    } else if (auto h = takeRoot(object)) {
        graveyard_.push_back(std::move(h));
    } else {
        graveyard_.push_back(holder);
    }
}

void World::freeDestroyed() {
    // The destroyed leave the callback lists while they are still allocated.
    if (destroyedSinceFree_)
        for (Callees* c : {&fixedUpdates_, &updates_, &lateUpdates_})
            std::erase_if(c->list, [](const Component* comp) { return comp->destroyed_; });
    destroyedSinceFree_ = false;
    graveyard_.clear();
#if defined(__GLIBC__)
    // A replaced scene frees tens of megabytes in pieces; the allocator would keep the pages it
    // could give back, and each load's new pattern would leave a little more of them held.
    if (sceneFreed_) malloc_trim(0);
#endif
    sceneFreed_ = false;
    // Compacts only when more than 64 slots are dead and they exceed a quarter of the list: 65
    // dead among 259 entries qualify (260 > 259), 65 among 300 do not. Indices are then renumbered
    // and the callback lists rebuilt.
    if (deadLive_ > 64 && deadLive_ * 4 > live_.size()) {
        std::erase(live_, nullptr);
        for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
        deadLive_ = 0;
        invalidateCallees();
    }
}

void World::dontDestroyOnLoad(GameObject& object) {
    // The whole tree is moved, even when a child was passed, since survivors_ holds roots only.
    GameObject& root = object.root();
    auto it = std::find_if(activeScene_->roots.begin(), activeScene_->roots.end(),
                           [&](auto& r) { return r.get() == &root; });
    if (it == activeScene_->roots.end()) return;  // already a survivor
    survivors_.push_back(*it);
    activeScene_->roots.erase(it);
}

void World::replaceScene(std::unique_ptr<Scene> next) {
    // These hooks run while the old scene is still intact.
    for (size_t i = 0; i < sceneUnloadHooks_.size(); ++i) sceneUnloadHooks_[i]();
    // With the roots moved out, find() and visit() no longer reach the old scene while its objects
    // are torn down.
    std::vector<std::shared_ptr<GameObject>> oldRoots = std::move(activeScene_->roots);
    for (auto& r : oldRoots) destroyTree(*r);
    for (auto& r : oldRoots) graveyard_.push_back(r);
    sceneFreed_ = true;
    activeScene_ = std::move(next);
    std::vector<GameObject*> roots;
    for (auto& r : activeScene_->roots) {
        r->setParentLink(nullptr);
        setLive(*r, true);
        roots.push_back(r.get());
    }
    // Roots are activated as one group, so awake() runs across the new scene before its first
    // onEnable().
    activateTree(roots);
}

// Unlike replaceScene(), this takes the survivors too and frees everything at once, without
// waiting for the end of a frame.
void World::unloadAll() {
    std::vector<std::shared_ptr<GameObject>> all = std::move(activeScene_->roots);
    for (auto& s : survivors_) all.push_back(s);
    survivors_.clear();
    for (auto& r : all) destroyTree(*r);
    startQueue_.clear();
    delayedDestroys_.clear();
    scheduler_.collect();
    all.clear();
    graveyard_.clear();
    live_.clear();
    deadLive_ = 0;
    invalidateCallees();
}

// ---- finding ---------------------------------------------------------------------------------

GameObject* World::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // A path that is empty or only slashes finds nothing. "/A/B" is split into "A", matched
    // against root names, and "B", which is searched below that root.
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    using Roots = std::vector<std::shared_ptr<GameObject>>;
    for (const Roots* list : {static_cast<const Roots*>(&activeScene_->roots), static_cast<const Roots*>(&survivors_)}) {
        for (const auto& r : *list) {
            if (r->destroyed_ || r->name != first) continue;
            // When a root of the right name lacks the rest of the path, the search goes on to
            // other roots of that name. Hidden roots are matched as well.
            if (GameObject* found = r->find(rest)) return found;
        }
    }
    return nullptr;
}

void World::visit(bool includeHidden, const std::function<bool(GameObject&)>& fn) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // Returning true here means "carry on": the hidden or destroyed object and everything
        // below it are skipped, but its siblings are still visited. A false from fn ends the whole
        // walk.
        if (o.destroyed_ || (!includeHidden && !o.activeSelf_)) return true;
        if (!fn(o)) return false;
        for (size_t i = 0; i < o.children_.size(); ++i)
            if (!walk(*o.children_[i])) return false;
        return true;
    };
    using Roots = std::vector<std::shared_ptr<GameObject>>;
    for (const Roots* list : {static_cast<const Roots*>(&activeScene_->roots), static_cast<const Roots*>(&survivors_)})
        for (size_t i = 0; i < list->size(); ++i)
            if (!walk(*(*list)[i])) return;
}

// With several matches the first in walk order wins: active scene before survivors, parents before
// children.
GameObject* World::findWithTag(std::string_view tag, bool includeHidden) const {
    GameObject* found = nullptr;
    visit(includeHidden, [&](GameObject& o) {
        if (o.tag == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag, bool includeHidden) const {
    std::vector<GameObject*> out;
    visit(includeHidden, [&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

}  // namespace engine
