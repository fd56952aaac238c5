// platform/core/World.h — the running game: scenes, objects, time, routines and the frame loop.
//
// Frame order (World::frame):
//   1. input (the presenter or the script player fills it before the frame)
//   2. scene starts that are due
//   3. physics steps, each: fixedUpdate of every component, then the physics facility's step
//      (simulate, then trigger and collision events)
//   4. scene starts of objects shown during the steps; update of every component
//   5. frame hooks "after update" (animators, tweens, audio sources)
//   6. due delayed calls, then routines whose wait is over
//   7. lateUpdate of every component
//   8. scene changes (synchronous loads requested this frame, finished asynchronous loads),
//      destruction of objects destroyed this frame
//   9. frame hooks "before render", then the presenter draws
//
// Everything runs on this one thread. Objects destroyed during a frame test as absent at once
// and are freed at its end. A synchronous scene load requested in a callback lets the rest of
// the frame run and replaces the scene at step 8.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace engine {

class SceneManager;

enum class FramePhase { AfterUpdate, BeforeRender };

// Wall-clock cost of the last frame, for the developer overlay and benchmarks (never logged:
// the log stays the same from run to run).
struct FrameTimings {
    double physicsMs = 0;  // physics steps: fixedUpdate, simulation, events
    double gameMs = 0;     // starts, update, hooks, routines, lateUpdate, scene changes
    int physicsSteps = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this process (the most recently constructed one that is still alive).
    static World* current();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    Random& random() { return Random::global(); }

    // Master listener volume 0..1; process-wide, survives scene loads.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);

    // ---- objects ----
    Scene* activeScene() const { return activeScene_.get(); }
    // Creates a shown root object in the active scene; its components wake as they are added.
    GameObject& createObject(std::string name);
    // Copies an object with its children and components at a world position and rotation.
    // References inside the copied subtree point to the copy. The copy of a hidden object is
    // hidden too. Returns nullptr for a destroyed original.
    GameObject* instantiate(GameObject& original, const Vec3& position, const Quat& rotation);
    // Destroys now (delay 0: it tests as absent at once, freed at the end of the frame) or after
    // `seconds` of game time.
    void destroy(GameObject& object, float seconds = 0.0f);
    // The object's whole hierarchy survives scene loads (a child marks its root).
    void dontDestroyOnLoad(GameObject& object);
    const std::vector<std::shared_ptr<GameObject>>& survivors() const { return survivors_; }

    // ---- finding ----
    // "A/B/C" from the roots of the active scene, then of the survivors.
    GameObject* find(std::string_view path) const;
    // Shown objects only unless includeHidden; nothing found is a normal result.
    GameObject* findWithTag(std::string_view tag, bool includeHidden = false) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag, bool includeHidden = false) const;
    template <class T>
    T* findObjectOfType(bool includeHidden = false) const {
        T* found = nullptr;
        visit(includeHidden, [&](GameObject& o) {
            if (!found) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeHidden = false) const {
        std::vector<T*> out;
        visit(includeHidden, [&](GameObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Depth-first over the active scene then the survivors; stop by returning false.
    void visit(bool includeHidden, const std::function<bool(GameObject&)>& fn) const;

    // ---- frame ----
    void frame(float unscaledSeconds);
    void setPhysicsStep(std::function<void()> step) { physicsStep_ = std::move(step); }
    void addFrameHook(FramePhase phase, std::function<void()> hook);
    // Called when a scene is about to be replaced (facilities drop what belongs to it).
    void addSceneUnloadHook(std::function<void()> hook);

    const FrameTimings& timings() const { return timings_; }
    // Frame number and game time for log lines; safe to read from any thread.
    long long stampFrame() const { return stampFrame_.load(); }
    double stampTime() const { return stampTime_.load(); }
    size_t liveComponentCount() const { return live_.size() - deadLive_; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- used by the scene manager and loader ----
    // Replaces the active scene by `next`: the old scene's objects are destroyed (survivors
    // stay), then the new scene's initially shown objects wake, then become enabled; their
    // scene starts run before their first update.
    void replaceScene(std::unique_ptr<Scene> next);
    // Gives a detached, fully built object tree to the active scene and activates it.
    void adoptRoot(std::shared_ptr<GameObject> root);
    void unloadAll();
    // Root bookkeeping for re-parenting.
    std::shared_ptr<GameObject> takeRoot(GameObject& root);
    void putRoot(std::shared_ptr<GameObject> root);

    // ---- used by GameObject and Component ----
    void objectActivated(GameObject& object);
    void objectDeactivated(GameObject& object);
    void componentAdded(Component& component);
    void componentEnabledChanged(Component& component);

private:
    void activateTree(std::vector<GameObject*> roots);
    void collectActivation(GameObject& object, std::vector<Component*>& out);
    void flushStarts();
    // The components a per-frame callback goes to: the awoken ones whose class has it, in wake
    // order. Components woken since are appended (a smashed barrier's pieces do not have the
    // world's thousands of components looked at again); the idle and the destroyed are dropped
    // from the list itself. Rebuilt whole only when the world's list is compacted or cleared.
    struct Callees {
        std::vector<Component*> list;
        size_t scanned = 0;  // live_ is looked at up to here
        bool stale = true;   // to be rebuilt from live_
    };
    // Whatever the lists hold is gone: each rebuilds on its next delivery.
    void invalidateCallees();
    void deliver(void (Component::*callback)(), unsigned char idleBit, Callees& callees);
    void runPhysicsSteps();
    void destroyNow(GameObject& object);
    void destroyTree(GameObject& object);
    void setLive(GameObject& object, bool live);
    void queueStart(Component& component);
    void wake(Component& component);
    std::shared_ptr<GameObject> cloneTree(const GameObject& source, CloneMap& map);
    void freeDestroyed();
    void processDelayedDestroys();

    Clock clock_;
    Scheduler scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Scene> activeScene_;
    std::vector<std::shared_ptr<GameObject>> survivors_;
    std::vector<std::shared_ptr<GameObject>> graveyard_;
    bool sceneFreed_ = false;  // the graveyard holds a replaced scene
    std::vector<Component*> live_;       // awoken components in wake order; null = gone
    bool destroyedSinceFree_ = false;    // components were destroyed since freeDestroyed
    Callees fixedUpdates_, updates_, lateUpdates_;
    std::vector<std::weak_ptr<Component>> startQueue_;
    size_t deadLive_ = 0;
    struct DelayedDestroy {
        std::weak_ptr<GameObject> object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::function<void()> physicsStep_;
    std::vector<std::function<void()>> afterUpdateHooks_;
    std::vector<std::function<void()>> beforeRenderHooks_;
    std::vector<std::function<void()>> sceneUnloadHooks_;
    FrameTimings timings_;
    std::atomic<long long> stampFrame_{0};
    std::atomic<double> stampTime_{0.0};
    float listenerVolume_ = 1.0f;
    bool quitRequested_ = false;
};

}  // namespace engine
