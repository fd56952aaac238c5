/*
 * Keeps the tree of scene objects and the components on each. Parents own children and objects own
 * components through shared pointers, while the links back are raw pointers. Visibility changes
 * and added components are reported to the world, if there is one. Lookups of children and
 * components skip destroyed entries, which may still be in the lists.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace engine {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
    auto t = std::make_shared<Transform>();
    t->object_ = this;
    t->type_ = &typeInfoOf<Transform>();
    // This raw pointer stays valid because the component list, where the transform is the first
    // entry, owns the transform.
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components are shared and may outlive the object; clearing the link lets their own null
    // checks notice.
    for (auto& c : components_) c->object_ = nullptr;
}

// One hidden object anywhere up the chain is enough for false. The live and destroyed flags are
// read from this object alone.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return live_ && !destroyed_;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on || destroyed_) return;
    // Effective visibility is compared before and after, because the own flag may not decide it:
    // under a hidden parent both values are false, and the world is not told.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = on;
    const bool isActive = activeInHierarchy();
    if (!world_ || wasActive == isActive) return;
    if (isActive) {
        world_->objectActivated(*this);
    } else {
        world_->objectDeactivated(*this);
    }
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

GameObject* GameObject::child(size_t index) const {
    if (index >= children_.size()) return nullptr;
    // A destroyed child yields null but keeps its slot, so the indices of its siblings do not
    // shift.
    return children_[index]->destroyed_ ? nullptr : children_[index].get();
}

GameObject* GameObject::findChild(std::string_view childName) const {
    for (const auto& c : children_)
        if (!c->destroyed_ && c->name == childName) return c.get();
    return nullptr;
}

// Takes one name per pass: "A/B" looks for "A" here, then "B" below it. Empty parts and "." are
// skipped, so "./A//B" finds the same object and an empty path returns this one. ".." has no
// special meaning.
GameObject* GameObject::find(std::string_view relativePath) const {
    const GameObject* o = this;
    while (!relativePath.empty()) {
        const size_t slash = relativePath.find('/');
        std::string_view part = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        o = o->findChild(part);
        if (!o) return nullptr;
    }
    return const_cast<GameObject*>(o);
}

bool GameObject::isDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

std::string GameObject::path() const {
    std::string p = name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    // Matches the exact type only. The template version uses a dynamic cast and so also finds
    // derived classes.
    for (const auto& c : components_)
        if (!c->isDestroyed() && c->type_ == &type) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        log::error("cannot add " + type.name + " to " + path() + ": not a component type");
        return nullptr;
    }
    std::shared_ptr<Component> c = type.create();
    // Object and type are set before the world hears of the component, so both can be read from
    // there.
    c->object_ = this;
    c->type_ = &type;
    components_.push_back(c);
    if (world_) world_->componentAdded(*c);
    return c.get();
}

void GameObject::sendMessage(std::string_view operation) {
    // Copy: a receiver may add components.
    std::vector<std::shared_ptr<Component>> receivers = components_;
    for (auto& c : receivers) {
        // An earlier receiver may have destroyed this one; the copied shared pointers keep it
        // valid for the test.
        if (c->isDestroyed()) continue;
        const OperationInfo* op = c->typeInfo().operation(operation, 0);
        if (!op) continue;
        std::vector<std::string> errors;
        LoadContext ctx;
        ctx.file = "message";
        ctx.where = c->typeName() + "." + std::string(operation);
        ctx.errors = &errors;
        op->invoke(*c, {}, ctx);
        for (const auto& e : errors) log::error(e);
    }
}

GameObject& GameObject::createChild(std::string childName) {
    auto child = std::make_shared<GameObject>(std::move(childName));
    child->bindWorld(world_);
    // Taken before the move below empties the pointer; the parent's list then keeps the object
    // alive.
    GameObject& ref = *child;
    attachChild(std::move(child), children_.size());
    return ref;
}

void GameObject::setParentLink(GameObject* parent) {
    parent_ = parent;
    transform_->parent_ = parent ? parent->transform_ : nullptr;
}

void GameObject::attachChild(std::shared_ptr<GameObject> child, size_t index) {
    child->setParentLink(this);
    child->live_ = live_;
    // An index past the end appends: 9 in a list of 3 becomes 3.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::shared_ptr<GameObject> GameObject::detachChild(GameObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    // Copied before the erase, since the list may hold the last owner. The caller then decides how
    // long the object lives.
    std::shared_ptr<GameObject> out = *it;
    children_.erase(it);
    out->setParentLink(nullptr);
    return out;
}

void GameObject::bindWorld(World* world) {
    // Covers the whole subtree, so an object and its descendants agree on their world.
    world_ = world;
    for (auto& c : children_) c->bindWorld(world);
}

}  // namespace engine
