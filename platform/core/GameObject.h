// platform/core/GameObject.h — a scene object: name, tag, layer, shown flag, hierarchy and
// components. Objects are shown and hidden far more often than created; hidden objects and
// their descendants take no callbacks, no physics and no input.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class World;
class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Transform& transform() const { return *transform_; }
    World* world() const { return world_; }
    bool isDestroyed() const { return destroyed_; }

    // The object's own flag, and whether it and all its ancestors are shown.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Showing an already shown object changes nothing.
    void setActive(bool on);

    GameObject* parent() const { return parent_; }
    GameObject& root();
    size_t childCount() const { return children_.size(); }
    // nullptr when out of range: designer data with a missing child is tolerated.
    GameObject* child(size_t index) const;
    GameObject* child(int index) const { return index < 0 ? nullptr : child(static_cast<size_t>(index)); }
    GameObject* findChild(std::string_view childName) const;  // direct child by name
    GameObject* find(std::string_view relativePath) const;    // "A/B" below this object
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    bool isDescendantOf(const GameObject& ancestor) const;
    std::string path() const;  // "Root/Child/Grandchild"

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
        return out;
    }
    // This object first, then descendants depth first. Hidden descendants are skipped unless
    // includeHidden.
    template <class T>
    T* getComponentInChildren(bool includeHidden = false) const {
        if (T* t = getComponent<T>()) return t;
        for (const auto& c : children_) {
            if (!includeHidden && !c->activeSelf()) continue;
            if (T* t = c->getComponentInChildren<T>(includeHidden)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* addComponent() {
        return static_cast<T*>(addComponent(typeInfoOf<T>()));
    }
    Component* addComponent(const TypeInfo& type);

    // Calls the named parameterless operation on every component of this object that has one,
    // disabled components included. No receiver is no error.
    void sendMessage(std::string_view operation);

    // Builds a child (used by the scene loader and the spawner).
    GameObject& createChild(std::string childName);

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class SceneLoader;

    void attachChild(std::shared_ptr<GameObject> child, size_t index);
    // The one place the parent link is set: the object's and its transform's.
    void setParentLink(GameObject* parent);
    std::shared_ptr<GameObject> detachChild(GameObject& child);
    void bindWorld(World* world);

    World* world_ = nullptr;
    Transform* transform_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    // A detached object waiting to join a scene (being built by the loader) is not live: it
    // takes no callbacks until the world activates it.
    bool live_ = false;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

// Shows or hides what a designer's reference names; an unset or destroyed one is left alone
// (scene references to panels and controls are optional).
inline void show(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.get()) o->setActive(on);
}

}  // namespace engine
