// platform/core/Component.h — a behaviour attached to a scene object.
//
// Lifecycle, driven by the world (see World.h for the frame order):
//   awake()        once, when the object is first active in the hierarchy (objects hidden when
//                  their scene loads stay dormant until first shown). At a scene load every
//                  wake of the initially shown objects runs before any onEnable or start.
//   onEnable()     on each real off→on change of "active and enabled"; setting enabled = true
//                  on an enabled component does nothing.
//   start()        once, before the component's first update or fixedUpdate.
//   update()       every frame (also at time scale 0, with a frame time of 0).
//   fixedUpdate()  every physics step (0.02 s of game time; none at time scale 0).
//   lateUpdate()   every frame after all updates.
//   onDisable()    on each on→off change; onDestroy() when the object goes away.
//   onTriggerEnter/Stay/Exit, onCollisionEnter: physics events of this object's colliders, or
//                  of child colliders of this object's rigid body.
// A disabled component, or one on a hidden object, receives no callbacks at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& typeInfo() const { return *type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }

    template <class T>
    T* getComponent() const;

    // Routines hosted on this component.
    void startRoutine(const std::string& name, Routine routine);
    void startRoutine(Routine routine) { startRoutine(std::string(), std::move(routine)); }
    // Stops every routine of that name hosted here; a name with no routine is a no-op.
    void stopRoutine(std::string_view name);
    void stopAllRoutines();

    // Calls the named operation of this component after `seconds` of game time (a delay of 0
    // fires on the next frame). Pending calls survive hiding and disabling; destroying the
    // component drops them.
    void invoke(std::string_view operation, float seconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The empty defaults note that the class has nothing to do there: the world's frame loop
    // then stops calling them (a city's thousands of road nodes and boxes cost nothing). So an
    // override never calls these defaults.
    virtual void update() { idle_ |= kIdleUpdate; }
    virtual void fixedUpdate() { idle_ |= kIdleFixedUpdate; }
    virtual void lateUpdate() { idle_ |= kIdleLateUpdate; }
    virtual void onDestroy() {}
    // A component destroyed without ever waking gets no onDestroy; what the engine made for it
    // all the same (a physics body for a velocity copied onto a hidden template copy) is let
    // go here.
    virtual void releaseDormant() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class SceneLoader;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
    bool destroyed_ = false;
    static constexpr unsigned char kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4;
    unsigned char idle_ = 0;       // per-frame callbacks this class leaves at the empty default
    size_t liveIndex_ = SIZE_MAX;  // slot in the world's list of awoken components
};

// Components are told apart by their type information: every type added to the registry
// carries the name scene files use.
template <class T>
Ref<T> refTo(T* component) {
    if (!component) return {};
    return Ref<T>(std::static_pointer_cast<T>(component->shared_from_this()));
}

}  // namespace engine

// Components reach their object all the time: make it complete for everyone.
#include "platform/core/GameObject.h"
