/*
 * Forwards a component's requests to the world of its object: enable changes to the world itself,
 * routines and delayed calls to its scheduler. Without an object or a world, nothing is forwarded.
 * The transform and world accessors make no such check and need an attached component.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace engine {

bool isAlive(const GameObject& object) { return !object.isDestroyed(); }
bool isAlive(const Component& component) { return !component.isDestroyed(); }

Transform& Component::transform() const { return object_->transform(); }

World& Component::world() const { return *object_->world(); }

const std::string& Component::typeName() const { return type_->name; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // The flag changes before the world is told, so code reached from there reads the new state.
    // Without a world, only the flag changes.
    enabled_ = on;
    if (object_ && object_->world()) object_->world()->componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::startRoutine(const std::string& name, Routine routine) {
    if (!routine.valid()) return;
    World* w = object_ ? object_->world() : nullptr;
    if (!w || destroyed_) return;  // a routine on a dead host never runs
    w->scheduler().start(*this, name, std::move(routine));
}

// Unlike starting, stopping does not test for destruction, so it still reaches the scheduler for a
// destroyed component.
void Component::stopRoutine(std::string_view name) {
    if (object_ && object_->world()) object_->world()->scheduler().stop(*this, name);
}

void Component::stopAllRoutines() {
    if (object_ && object_->world()) object_->world()->scheduler().stopAll(*this);
}

// The name is copied into a string, so the caller's view need not outlive the delay.
void Component::invoke(std::string_view operation, float seconds) {
    if (object_ && object_->world() && !destroyed_)
        object_->world()->scheduler().invoke(*this, std::string(operation), seconds);
}

void Component::cancelInvoke() {
    if (object_ && object_->world()) object_->world()->scheduler().cancel(*this);
}

void Component::cancelInvoke(std::string_view operation) {
    if (object_ && object_->world()) object_->world()->scheduler().cancel(*this, operation);
}

void startRoutineOn(Component& host, const std::string& name, Routine routine) {
    host.startRoutine(name, std::move(routine));
}

}  // namespace engine
