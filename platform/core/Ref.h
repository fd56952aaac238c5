// platform/core/Ref.h — a designer reference to a scene object or component.
//
// A reference never keeps its target alive and never dangles: once the target is destroyed
// (also by a scene load, which is how class-wide singletons go stale) it tests as absent.
// Looking a reference up reads the target's use count instead of locking it: objects are only
// freed on the main thread, so a target found alive stays so until the caller frees something,
// the same promise a pointer taken from a lock gives once the lock is dropped. Drivers look up
// several references each a frame, and a lock is two atomic read-modify-writes.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

class GameObject;
class Component;

bool isAlive(const GameObject& object);
bool isAlive(const Component& component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : target_(target), raw_(target.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.weak()), raw_(other.unchecked()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const std::shared_ptr<U>& target) : target_(std::shared_ptr<T>(target)), raw_(target.get()) {}

    // The target, or nullptr when unset or destroyed.
    T* get() const {
        if (!raw_ || target_.expired() || !isAlive(*raw_)) return nullptr;
        return raw_;
    }
    // The pointer as set, alive or not: only for passing on to another reference.
    T* unchecked() const { return raw_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    void reset() {
        target_.reset();
        raw_ = nullptr;
    }
    const std::weak_ptr<T>& weak() const { return target_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<T> target_;
    T* raw_ = nullptr;
};

}  // namespace engine
