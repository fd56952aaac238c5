/*
 * Loads JSON values into typed C++ fields, prints floats, vectors and objects as text, and turns
 * object paths into objects. Each load function checks the JSON kind and range first, writes its
 * output only on success, and otherwise reports through LoadContext::fail and returns false. A
 * path is resolved at once or queued in PendingReferences, where beginValue and endValue bracket
 * the setting of one value, so that setting it again cancels what it queued before. The remap
 * helpers and the type lookups at the end serve the templates in the header.
 */
#include "platform/core/Reflect.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <version>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace engine {

// ---- load context ----------------------------------------------------------------------------

std::string LoadContext::place() const {
    // Empty parts leave no separator: file "a.json", no object and where "Door.speed" give
    // "a.json: Door.speed".
    std::string p = file;
    for (const std::string* part : {&objectPath, &where})
        if (!part->empty()) p += (p.empty() ? "" : ": ") + *part;
    return p;
}

void LoadContext::fail(const std::string& message) const {
    const std::string line = place() + ": " + message;
    // With a list set, the message goes there and nothing is logged, so the owner of the list has
    // to show it.
    if (errors) {
        errors->push_back(line);
    } else {
        log::error(line);
    }
}

GameObject* findByPath(const std::string& path, GameObject* relativeRoot,
                       const std::function<GameObject*(const std::string&)>& findAbsolute, std::string& error) {
    // rfind with position 0 is a prefix test. "./Door/Handle" searches below relativeRoot for
    // "Door/Handle", while "../Door" does not match and goes to findAbsolute. `error` is written
    // only when nullptr is returned.
    if (path == "." || path.rfind("./", 0) == 0) {
        if (!relativeRoot) {
            error = "relative path '" + path + "' used outside a template";
            return nullptr;
        }
        GameObject* found = relativeRoot->find(path == "." ? std::string_view() : std::string_view(path).substr(2));
        if (!found) error = "no object at '" + path + "' in template copy " + relativeRoot->path();
        return found;
    }
    GameObject* found = findAbsolute(path);
    if (!found) error = "no object at path '" + path + "'";
    return found;
}

// Nothing is returned to the caller, so a bad path shows up only through fail. When the path is
// queued, `assign` runs later, and whatever it points to must still exist then.
void LoadContext::resolveObject(const std::string& path, std::function<bool(GameObject&, std::string&)> assign) {
    if (resolveNowIn || !pending) {
        std::string error;
        // Without any world the lookup yields nullptr and is reported as a missing object.
        // Relative paths need no world, only relativeRoot.
        World* world = resolveNowIn ? resolveNowIn : World::current();
        GameObject* object = findByPath(
            path, relativeRoot, [world](const std::string& p) { return world ? world->find(p) : nullptr; }, error);
        if (!object) {
            fail(error);
            return;
        }
        if (!assign(*object, error)) fail(error);
        return;
    }
    // The place is turned into text now because `where` changes as loading moves on, for example
    // from "list[0]" to "list[1]".
    pending->entries.push_back({path, place(), relativeRoot, std::move(assign)});
}

size_t PendingReferences::beginValue(const void* value) {
    if (auto it = queuedBy_.find(value); it != queuedBy_.end()) {
        // Dropped entries are emptied, not erased, because the spans of other values are indices
        // into the same vector. If A queued 0..2 and B 2..3, setting A again empties entries 0 and
        // 1 and returns 3 as its new start, and B's span still fits.
        for (size_t i = it->second.first; i < it->second.end && i < entries.size(); ++i) entries[i].assign = nullptr;
    }
    return entries.size();
}

void PendingReferences::endValue(const void* value, size_t firstEntry) {
    // A setting that queued nothing, such as null, must also forget the old span, since those
    // entries are already dropped.
    if (firstEntry == entries.size()) {
        queuedBy_.erase(value);
        return;
    }
    queuedBy_[value] = {firstEntry, entries.size()};
}

// Both go together: a span left behind would make a later beginValue empty unrelated entries
// queued at the same indices.
void PendingReferences::clear() {
    entries.clear();
    queuedBy_.clear();
}

// ---- formatting ------------------------------------------------------------------------------

std::string formatFloat(float value) {
    // Handled before the digits: NaN equals nothing, not even itself, so the read-back comparison
    // below could not match it.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::to_string(value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buf, end);
#else
    // No float to_chars in this standard library: the fewest digits that read back as the same
    // float, as to_chars gives.
    for (int digits = 1; digits <= 9; ++digits) {
        // Nine significant digits are enough for any float, so the last try always reads back.
        // 0.1f stops at one digit, one third at eight with "0.33333334".
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
#endif
}

std::string formatVec3(const glm::vec3& v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}

// ---- basic value traits ----------------------------------------------------------------------

bool FieldTraits<bool>::load(bool& out, const Json& j, LoadContext& ctx) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    // Only the integers 0 and 1 stand in for a bool; 2 and 1.0 are refused.
    if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
        out = j.get<long long>() == 1;
        return true;
    }
    ctx.fail("expected true or false");
    return false;
}

bool FieldTraits<int>::load(int& out, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        // Read as 64 bits so that 3000000000 is reported instead of wrapping to a negative int.
        const long long v = j.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            ctx.fail("integer out of the 32-bit range");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Whole values in float notation pass, so 3.0 and 1e3 load as 3 and 1000, while 2.5 falls
        // through to the error. The size limit also keeps the cast defined.
        if (std::floor(d) == d && std::abs(d) < 2147483648.0) {
            out = static_cast<int>(d);
            return true;
        }
    }
    ctx.fail("expected a whole number");
    return false;
}

namespace {
// A number a double holds may still be beyond a float (1e39 would load as infinity).
bool fitsFloat(const Json& j) { return !j.is_number_float() || std::abs(j.get<double>()) <= std::numeric_limits<float>::max(); }
}  // namespace

bool FieldTraits<float>::load(float& out, const Json& j, LoadContext& ctx) {
    if (j.is_number()) {
        // JSON integers pass this check unexamined, since even the largest 64-bit integer is far
        // below the float maximum.
        if (!fitsFloat(j)) {
            ctx.fail("number out of range (at most " + formatFloat(std::numeric_limits<float>::max()) + ")");
            return false;
        }
        out = j.get<float>();
        return true;
    }
    ctx.fail("expected a number");
    return false;
}

bool FieldTraits<std::string>::load(std::string& out, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    ctx.fail("expected a text");
    return false;
}

bool FieldTraits<glm::vec3>::load(glm::vec3& out, const Json& j, LoadContext& ctx) {
    // The size is tested before the elements are read, and all three are checked before `out`
    // changes, so a failed load never leaves a half-written vector.
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
        if (!fitsFloat(j[0]) || !fitsFloat(j[1]) || !fitsFloat(j[2])) {
            ctx.fail("number out of range (at most " + formatFloat(std::numeric_limits<float>::max()) + ")");
            return false;
        }
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }
    ctx.fail("expected [x, y, z]");
    return false;
}

bool FieldTraits<LayerMask>::load(LayerMask& out, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        const long long v = j.get<long long>();
        // Signed and unsigned spellings of a mask are both accepted: -1 and 4294967295 each set
        // all 32 bits.
        if (v < -2147483648LL || v > 0xFFFFFFFFLL) {
            ctx.fail("layer mask out of the 32-bit range");
            return false;
        }
        out.bits = static_cast<uint32_t>(v);
        return true;
    }
    if (j.is_array()) {
        uint32_t bits = 0;
        for (const auto& e : j) {
            if (!e.is_number_integer() || e.get<int>() < 0 || e.get<int>() > 31) {
                ctx.fail("expected layer numbers 0..31");
                return false;
            }
            // [0, 3] gives 1 | 8 = 9, a repeated layer changes nothing, and an empty list gives 0.
            // The shifted one is unsigned so that layer 31 fits.
            bits |= 1u << e.get<int>();
        }
        out.bits = bits;
        return true;
    }
    ctx.fail("expected a layer mask (a number or a list of layers)");
    return false;
}

// ---- references ------------------------------------------------------------------------------

std::string printObject(const GameObject* object) { return object ? object->path() : "none"; }

GameObject* objectOf(Component& component) { return &component.gameObject(); }

// The object must already be owned by a shared_ptr.
std::shared_ptr<GameObject> sharedOf(GameObject& object) { return object.shared_from_this(); }

// An object missing from the map counts as outside the copied subtree, so the map must hold the
// whole subtree before references are remapped; otherwise a copy keeps pointing at the source.
std::shared_ptr<GameObject> remapObject(const std::shared_ptr<GameObject>& source, const CloneMap& map) {
    auto it = map.objects.find(source.get());
    return it == map.objects.end() ? source : it->second;
}

std::shared_ptr<Component> remapComponent(const std::shared_ptr<Component>& source, const CloneMap& map) {
    auto it = map.components.find(source.get());
    return it == map.components.end() ? source : it->second;
}

Json textToJson(const std::string& parameterType, const std::string& text) {
    // A text parameter keeps its characters as they are: "12" stays the text "12", whereas for an
    // int parameter it is parsed to the number 12.
    if (parameterType == FieldTraits<std::string>::typeName) return Json(text);
    // The last argument turns parse exceptions off. Text that is not JSON, such as the path
    // ./Door, comes back as a plain string, so paths and enumeration names need no quotes.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return Json(text);
    return parsed;
}

// ---- type information ------------------------------------------------------------------------

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    // The first match wins, so with base fields listed first a base field hides a later one of the
    // same name. The pointer refers into the vector and would dangle if fields were added
    // afterwards.
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view opName, int arity) const {
    // Overloads share a name and are told apart by argument count only; two with the same count
    // resolve to the one declared first.
    for (const auto& op : operations)
        if (op.name == opName && (arity < 0 || static_cast<int>(op.parameterTypes.size()) == arity)) return &op;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Created on the first call, so static initialisers in other source files can use it whatever
    // order they run in.
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : byName_) out.push_back(name);
    return out;
}

}  // namespace engine
