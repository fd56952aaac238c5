// platform/core/Ref.h — a designer reference to a scene object or component.
//
// A reference never keeps its target alive and never dangles: once the target is destroyed
// (also by a scene load, which is how class-wide singletons go stale) it tests as absent.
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
    Ref(const std::shared_ptr<T>& target) : target_(target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.weak()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const std::shared_ptr<U>& target) : target_(std::shared_ptr<T>(target)) {}

    // The target, or nullptr when unset or destroyed.
    T* get() const {
        std::shared_ptr<T> locked = target_.lock();
        if (!locked || !isAlive(*locked)) return nullptr;
        return locked.get();
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    void reset() { target_.reset(); }
    const std::weak_ptr<T>& weak() const { return target_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<T> target_;
};

}  // namespace engine
