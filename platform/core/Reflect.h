// platform/core/Reflect.h — the one declaration of a component's designer fields and operations.
//
//   REFLECT(Blinker, FIELD(delay), FIELD(highlight), OPERATION(flip))
//
// placed after the class serves the scene loader (fields by declared name), the script's
// print/set/call, delayed calls and messages by operation name, and the developer overlay's
// inspector. A class that binds private members declares `REFLECTED(Blinker)` in its body.
// Plain records nested in components (camera view settings, door sounds) use the same macro.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include <glm/vec3.hpp>

namespace engine {

class Component;
class GameObject;
class Transform;
class Routine;
class World;
using Json = nlohmann::json;

// References queued while a scene is built, resolved once every object exists. Each entry
// writes into the value that queued it, so a value set again while the scene is built (a
// template copy giving a list anew, an override) drops what its earlier setting queued: that
// storage is replaced, and the later setting is the one that counts.
class PendingReferences {
public:
    struct Entry {
        std::string path;
        std::string place;
        GameObject* relativeRoot;
        std::function<bool(GameObject&, std::string&)> assign;  // empty once dropped
    };
    std::vector<Entry> entries;

    // Around the setting of one value (a reference, a call, a list of them): drops the entries
    // of its previous setting, then keeps which entries this one queues.
    size_t beginValue(const void* value);
    void endValue(const void* value, size_t firstEntry);
    void clear();

private:
    struct Span {
        size_t first = 0, end = 0;
    };
    std::unordered_map<const void*, Span> queuedBy_;
};

// Where a value comes from, for error messages and for resolving references by path.
class LoadContext {
public:
    std::string file;        // scene file, or "script:LINE"
    std::string objectPath;  // object whose field is being set
    std::string where;       // "Component.field"
    std::vector<std::string>* errors = nullptr;
    // Relative paths ("./Child") resolve against this object (a template copy's root).
    GameObject* relativeRoot = nullptr;
    // When set, references resolve at once against the running world (script `set`);
    // otherwise they are queued and resolved after the whole scene is built.
    World* resolveNowIn = nullptr;

    void fail(const std::string& message) const;
    std::string place() const;

    // Queues (or performs) the resolution of an object path; `assign` receives the object.
    void resolveObject(const std::string& path, std::function<bool(GameObject&, std::string&)> assign);

    PendingReferences* pending = nullptr;

    // Held while a value that may queue references into itself is set (see PendingReferences).
    class SettingValue {
    public:
        SettingValue(LoadContext& ctx, const void* value)
            : pending_(ctx.resolveNowIn ? nullptr : ctx.pending), value_(value),
              first_(pending_ ? pending_->beginValue(value) : 0) {}
        ~SettingValue() {
            if (pending_) pending_->endValue(value_, first_);
        }
        SettingValue(const SettingValue&) = delete;
        SettingValue& operator=(const SettingValue&) = delete;

    private:
        PendingReferences* pending_;
        const void* value_;
        size_t first_;
    };
};

// An object by path: "." and "./Child" inside `relativeRoot` (a template copy), any other path
// through `findAbsolute`; nullptr with the reason in `error` when there is none.
GameObject* findByPath(const std::string& path, GameObject* relativeRoot,
                       const std::function<GameObject*(const std::string&)>& findAbsolute, std::string& error);

// Source→copy mapping used when a subtree is copied: references into the subtree are moved
// to the copy, references outside it are kept.
struct CloneMap {
    std::unordered_map<const GameObject*, std::shared_ptr<GameObject>> objects;
    std::unordered_map<const Component*, std::shared_ptr<Component>> components;
};

// ---- value traits ---------------------------------------------------------------------------

template <class T, class Enable = void>
struct FieldTraits;  // specialised below and by facilities (clips, sprites, materials)

std::string formatFloat(float value);
std::string formatVec3(const glm::vec3& v);

template <>
struct FieldTraits<bool> {
    static constexpr const char* typeName = "bool";
    static bool load(bool& out, const Json& j, LoadContext& ctx);
    static std::string print(const bool& v) { return v ? "true" : "false"; }
};
template <>
struct FieldTraits<int> {
    static constexpr const char* typeName = "int";
    static bool load(int& out, const Json& j, LoadContext& ctx);
    static std::string print(const int& v) { return std::to_string(v); }
};
template <>
struct FieldTraits<float> {
    static constexpr const char* typeName = "float";
    static bool load(float& out, const Json& j, LoadContext& ctx);
    static std::string print(const float& v) { return formatFloat(v); }
};
template <>
struct FieldTraits<std::string> {
    static constexpr const char* typeName = "text";
    static bool load(std::string& out, const Json& j, LoadContext& ctx);
    static std::string print(const std::string& v) { return v; }
};
template <>
struct FieldTraits<glm::vec3> {
    static constexpr const char* typeName = "vector3";
    static bool load(glm::vec3& out, const Json& j, LoadContext& ctx);
    static std::string print(const glm::vec3& v) { return formatVec3(v); }
};

// 32-bit layer mask: a number, or a list of layer numbers.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};
template <>
struct FieldTraits<LayerMask> {
    static constexpr const char* typeName = "layer mask";
    static bool load(LayerMask& out, const Json& j, LoadContext& ctx);
    static std::string print(const LayerMask& v) { return std::to_string(v.bits); }
};

// Enumerations: ENGINE_ENUM(VehicleStatus, EmptyOff, 0, EmptyOn, 1, AI, 2, Player, 3) after the
// enum declaration gives scene files and scripts the member names (numbers are accepted too).
template <class E>
struct EnumNames;  // specialised by ENGINE_ENUM: static const std::vector<std::pair<std::string,int>>& list();

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* typeName = "enumeration";
    static bool load(E& out, const Json& j, LoadContext& ctx) {
        const auto& names = EnumNames<E>::list();
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int>());
            return true;
        }
        if (j.is_string()) {
            for (const auto& [name, value] : names)
                if (name == j.get<std::string>()) {
                    out = static_cast<E>(value);
                    return true;
                }
            std::string known;
            for (const auto& n : names) known += (known.empty() ? "" : ", ") + n.first;
            ctx.fail("unknown value \"" + j.get<std::string>() + "\" (one of: " + known + ")");
            return false;
        }
        ctx.fail("expected an enumeration name");
        return false;
    }
    static std::string print(const E& v) {
        for (const auto& [name, value] : EnumNames<E>::list())
            if (value == static_cast<int>(v)) return name;
        return std::to_string(static_cast<int>(v));
    }
};

// Named assets (clips, sprites, materials, templates): stored by name, checked at load by the
// facility that owns them.
template <class Tag>
struct NamedAsset {
    std::string name;
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const NamedAsset&, const NamedAsset&) = default;
    // Set by the owning facility: returns an error text for an unknown name.
    static inline std::function<std::optional<std::string>(const std::string&)> validate;
};
template <class Tag>
struct FieldTraits<NamedAsset<Tag>> {
    static constexpr const char* typeName = "asset";
    static bool load(NamedAsset<Tag>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.name.clear();
            return true;
        }
        if (!j.is_string()) {
            ctx.fail("expected an asset name");
            return false;
        }
        std::string name = j.get<std::string>();
        if (NamedAsset<Tag>::validate) {
            if (auto err = NamedAsset<Tag>::validate(name)) {
                ctx.fail(*err);
                return false;
            }
        }
        out.name = std::move(name);
        return true;
    }
    static std::string print(const NamedAsset<Tag>& v) { return v.name.empty() ? "none" : v.name; }
};

// References: an object path ("HUD/Pause", "./Door" inside a template), or null.
std::string printObject(const GameObject* object);
std::shared_ptr<GameObject> remapObject(const std::shared_ptr<GameObject>& source, const CloneMap& map);
std::shared_ptr<Component> remapComponent(const std::shared_ptr<Component>& source, const CloneMap& map);
GameObject* objectOf(Component& component);
std::shared_ptr<GameObject> sharedOf(GameObject& object);

template <class T>
std::string typeNameOf();

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* typeName = "reference";
    static bool load(Ref<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            LoadContext::SettingValue setting(ctx, &out);
            out.reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.fail("expected an object path or null");
            return false;
        }
        LoadContext::SettingValue setting(ctx, &out);
        Ref<T>* target = &out;
        // Generic lambda: GameObject is complete where this is instantiated.
        ctx.resolveObject(j.get<std::string>(), [target](auto& object, std::string& error) {
            if constexpr (std::is_same_v<T, GameObject>) {
                (void)error;
                *target = Ref<T>(sharedOf(object));
                return true;
            } else {
                T* found = object.template getComponent<T>();
                if (!found) {
                    error = "object " + object.path() + " has no " + typeNameOf<T>();
                    return false;
                }
                *target = Ref<T>(std::static_pointer_cast<T>(found->shared_from_this()));
                return true;
            }
        });
        return true;
    }
    static std::string print(const Ref<T>& v) {
        T* p = v.get();
        if (!p) return "none";
        if constexpr (std::is_same_v<T, GameObject>) {
            return printObject(p);
        } else {
            return printObject(objectOf(*p));
        }
    }
    static void remap(Ref<T>& v, const CloneMap& map) {
        if (!v) return;
        if constexpr (std::is_same_v<T, GameObject>) {
            v = Ref<T>(remapObject(v.weak().lock(), map));
        } else {
            v = Ref<T>(std::static_pointer_cast<T>(remapComponent(v.weak().lock(), map)));
        }
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr const char* typeName = "array";
    static bool load(std::vector<T>& out, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.fail("expected an array");
            return false;
        }
        // References queued for resolution point into the elements: the old ones' go with them.
        LoadContext::SettingValue setting(ctx, &out);
        out.clear();
        out.resize(j.size());
        const std::string where = ctx.where;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.where = where + "[" + std::to_string(i) + "]";
            if (!FieldTraits<T>::load(out[i], j[i], ctx)) {
                ctx.where = where;
                return false;
            }
        }
        ctx.where = where;
        return true;
    }
    static std::string print(const std::vector<T>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + FieldTraits<T>::print(v[i]);
        return s + "]";
    }
    static void remap(std::vector<T>& v, const CloneMap& map);
};

// ---- type information -----------------------------------------------------------------------

struct FieldInfo {
    std::string name;
    std::string typeName;
    // `self` points at the object of the class the field was declared for (see TypeInfo::self).
    std::function<bool(void* self, const Json&, LoadContext&)> load;
    std::function<std::string(const void* self)> print;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* self, const CloneMap&)> remap;
};

struct OperationInfo {
    std::string name;
    std::vector<std::string> parameterTypes;
    bool isRoutine = false;
    // Runs the operation with arguments already in their scene form (numbers, texts).
    // A routine operation is started on the component under the operation's name.
    std::function<bool(Component& self, const std::vector<Json>& args, LoadContext& ctx)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::shared_ptr<Component>()> create;  // empty for plain records
    std::function<void*(Component*)> self;                // component → its most-derived class
    std::vector<FieldInfo> fields;                        // declared order, base class first
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view fieldName) const;
    // First operation of that name taking `arity` arguments (any arity when negative).
    const OperationInfo* operation(std::string_view opName, int arity = -1) const;
    bool hasOperation(std::string_view opName) const { return operation(opName) != nullptr; }
};

template <class T>
class TypeBuilder;

// A class is reflected when `reflect(TypeBuilder<T>&)` is found for it.
template <class T>
concept Reflected = std::is_class_v<T> && requires(TypeBuilder<T>& b) { reflect(b); };

template <class T>
const TypeInfo& typeInfoOf();

// Plain records (a struct with REFLECT) load from a JSON object of their fields.
template <class T>
struct FieldTraits<T, std::enable_if_t<Reflected<T> && !std::is_base_of_v<Component, T>>> {
    static constexpr const char* typeName = "record";
    static bool load(T& out, const Json& j, LoadContext& ctx);
    static std::string print(const T& v);
    static void remap(T& v, const CloneMap& map);
};

template <class T>
std::string typeNameOf() {
    if constexpr (Reflected<T>) {
        return typeInfoOf<T>().name;
    } else {
        return typeid(T).name();
    }
}

template <class T>
concept HasRemap = requires(T& v, const CloneMap& m) { FieldTraits<T>::remap(v, m); };

template <class T>
void remapValue(T& v, const CloneMap& map) {
    if constexpr (HasRemap<T>) FieldTraits<T>::remap(v, map);
}

template <class T>
void FieldTraits<std::vector<T>>::remap(std::vector<T>& v, const CloneMap& map) {
    for (auto& e : v) remapValue(e, map);
}

Json textToJson(const std::string& parameterType, const std::string& text);
void startRoutineOn(Component& host, const std::string& name, Routine routine);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V>
    TypeBuilder& field(const char* name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<V>::typeName;
        f.load = [member](void* self, const Json& j, LoadContext& ctx) {
            return FieldTraits<V>::load(static_cast<T*>(self)->*member, j, ctx);
        };
        f.print = [member](const void* self) { return FieldTraits<V>::print(static_cast<const T*>(self)->*member); };
        f.copy = [member](void* dst, const void* src) {
            static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member;
        };
        f.remap = [member](void* self, const CloneMap& map) { remapValue(static_cast<T*>(self)->*member, map); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value the component works out when asked (a diagnostic): printed and shown, never set.
    template <class V>
    TypeBuilder& readOnly(const char* name, V (T::*getter)() const) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<V>::typeName;
        f.load = [](void*, const Json&, LoadContext& ctx) {
            ctx.fail("is worked out by the game and cannot be set");
            return false;
        };
        f.print = [getter](const void* self) { return FieldTraits<V>::print((static_cast<const T*>(self)->*getter)()); };
        f.copy = [](void*, const void*) {};
        f.remap = [](void*, const CloneMap&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field behind a getter and a setter (the enabled flag, a slider's clamped value).
    template <class V>
    TypeBuilder& property(const char* name, V (T::*getter)() const, void (T::*setter)(V)) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<V>::typeName;
        f.load = [getter, setter](void* self, const Json& j, LoadContext& ctx) {
            V value = (static_cast<T*>(self)->*getter)();
            if (!FieldTraits<V>::load(value, j, ctx)) return false;
            (static_cast<T*>(self)->*setter)(value);
            return true;
        };
        f.print = [getter](const void* self) { return FieldTraits<V>::print((static_cast<const T*>(self)->*getter)()); };
        f.copy = [getter, setter](void* dst, const void* src) {
            (static_cast<T*>(dst)->*setter)((static_cast<const T*>(src)->*getter)());
        };
        f.remap = [](void*, const CloneMap&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... Args>
    TypeBuilder& operation(const char* name, R (T::*fn)(Args...)) {
        static_assert(sizeof...(Args) <= 2, "bindable operations take at most two arguments");
        OperationInfo op;
        op.name = name;
        op.parameterTypes = {FieldTraits<std::decay_t<Args>>::typeName...};
        op.isRoutine = std::is_same_v<R, Routine>;
        std::string opName = name;
        op.invoke = [fn, opName](Component& c, const std::vector<Json>& args, LoadContext& ctx) {
            return invokeWith<R, Args...>(fn, opName, c, args, ctx, std::index_sequence_for<Args...>{});
        };
        info_.operations.push_back(std::move(op));
        return *this;
    }

    // Inherit the fields and operations of a reflected base class.
    template <class Base>
    TypeBuilder& base() {
        const TypeInfo& b = typeInfoOf<Base>();
        for (const FieldInfo& bf : b.fields) {
            FieldInfo f = bf;
            f.load = [l = bf.load](void* self, const Json& j, LoadContext& ctx) {
                return l(static_cast<Base*>(static_cast<T*>(self)), j, ctx);
            };
            f.print = [p = bf.print](const void* self) { return p(static_cast<const Base*>(static_cast<const T*>(self))); };
            f.copy = [c = bf.copy](void* dst, const void* src) {
                c(static_cast<Base*>(static_cast<T*>(dst)), static_cast<const Base*>(static_cast<const T*>(src)));
            };
            f.remap = [r = bf.remap](void* self, const CloneMap& map) { r(static_cast<Base*>(static_cast<T*>(self)), map); };
            info_.fields.push_back(std::move(f));
        }
        for (const OperationInfo& op : b.operations) info_.operations.push_back(op);
        return *this;
    }

private:
    template <class R, class... Args, size_t... I>
    static bool invokeWith(R (T::*fn)(Args...), const std::string& opName, Component& c, const std::vector<Json>& args,
                           LoadContext& ctx, std::index_sequence<I...>) {
        if (args.size() != sizeof...(Args)) {
            ctx.fail(opName + " takes " + std::to_string(sizeof...(Args)) + " argument(s), got " +
                     std::to_string(args.size()));
            return false;
        }
        std::tuple<std::decay_t<Args>...> values;
        bool ok = true;
        ((ok = ok && FieldTraits<std::decay_t<Args>>::load(std::get<I>(values), args[I], ctx)), ...);
        if (!ok) return false;
        T& self = static_cast<T&>(c);
        if constexpr (std::is_same_v<R, Routine>) {
            startRoutineOn(c, opName, (self.*fn)(std::get<I>(values)...));
        } else {
            (self.*fn)(std::get<I>(values)...);
        }
        return true;
    }

    TypeInfo& info_;
};

// Builds (once) and returns the type information of a reflected class.
template <class T>
const TypeInfo& typeInfoOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.type = std::type_index(typeid(T));
        TypeBuilder<T> builder(t);
        t.name = reflect(builder);
        if (auto colon = t.name.rfind("::"); colon != std::string::npos) t.name = t.name.substr(colon + 2);
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T>) {
            t.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            t.self = [](Component* c) -> void* { return static_cast<T*>(c); };
        }
        return t;
    }();
    return info;
}

template <class T>
bool FieldTraits<T, std::enable_if_t<Reflected<T> && !std::is_base_of_v<Component, T>>>::load(T& out, const Json& j,
                                                                                               LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected an object with the fields of " + typeInfoOf<T>().name);
        return false;
    }
    const TypeInfo& info = typeInfoOf<T>();
    const std::string where = ctx.where;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info.field(it.key());
        ctx.where = where + "." + it.key();
        if (!f) {
            ctx.fail("unknown field");
            ctx.where = where;
            return false;
        }
        if (!f->load(&out, it.value(), ctx)) {
            ctx.where = where;
            return false;
        }
    }
    ctx.where = where;
    return true;
}

template <class T>
std::string FieldTraits<T, std::enable_if_t<Reflected<T> && !std::is_base_of_v<Component, T>>>::print(const T& v) {
    const TypeInfo& info = typeInfoOf<T>();
    std::string s = "{";
    for (size_t i = 0; i < info.fields.size(); ++i)
        s += (i ? ", " : "") + info.fields[i].name + ": " + info.fields[i].print(&v);
    return s + "}";
}

template <class T>
void FieldTraits<T, std::enable_if_t<Reflected<T> && !std::is_base_of_v<Component, T>>>::remap(T& v,
                                                                                               const CloneMap& map) {
    for (const FieldInfo& f : typeInfoOf<T>().fields) f.remap(&v, map);
}

}  // namespace engine

// ---- declaration macros -----------------------------------------------------------------------

// Inside a class that binds private fields or operations.
#define REFLECTED(T) friend const char* reflect(::engine::TypeBuilder<T>&)

// After the class: the reflect function returns the type's name and fills the builder.
#define REFLECT(T, ...)                                              \
    inline const char* reflect(::engine::TypeBuilder<T>& builder) { \
        using Self = T;                                              \
        (void)sizeof(Self);                                          \
        (void)builder;                                               \
        __VA_OPT__((void)(__VA_ARGS__);)                             \
        return #T;                                                   \
    }
#define FIELD(name) builder.field(#name, &Self::name)
#define PROPERTY(name, getter, setter) builder.property(#name, &Self::getter, &Self::setter)
#define READONLY(name, getter) builder.readOnly(#name, &Self::getter)
#define OPERATION(name) builder.operation(#name, &Self::name)
// An overloaded operation: OPERATION_AS(ApplyDamage, void (Self::*)(int))
#define OPERATION_AS(name, signature) builder.operation(#name, static_cast<signature>(&Self::name))
#define BASE(B) builder.template base<B>()

#define ENGINE_ENUM(E, ...)                                                          \
    template <>                                                                      \
    struct engine::EnumNames<E> {                                                    \
        static const std::vector<std::pair<std::string, int>>& list() {              \
            static const std::vector<std::pair<std::string, int>> names = {__VA_ARGS__}; \
            return names;                                                            \
        }                                                                            \
    };
