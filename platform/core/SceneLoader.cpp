/*
 * Turns JSON object descriptions into detached GameObject trees in two phases. Building makes the
 * objects, loads their settings and queues references to other objects in pendingRefs_; resolving
 * then looks the queued paths up, which has to wait because a path may name an object built later.
 * buildObject builds recursively, while beginObjects, buildMore, startObject and place keep the
 * open parents on the stack open_, so a build can stop between objects and go on in a later call.
 * Faults in the descriptions collect in errors_, and callers look at ok() after each phase.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace engine {
namespace {
constexpr int kMaxDepth = 64;  // deeper hierarchies are taken as a broken file
// A key that applyObject handles must also stand here, or it is reported as unknown.
const char* const kObjectKeys[] = {"name",     "tag",   "layer",      "active",   "position", "rotation",
                                   "scale",    "template", "components", "children", "overrides"};

// The name a description gives its object ("" when it gives none or no text).
std::string nameIn(const nlohmann::json& desc) {
    return desc.is_object() && desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
}
// Roots have an empty parent path, so their paths start without a slash: "HUD", then "HUD/Pause".
std::string childPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}
}  // namespace

// The loader keeps references to the world and the template map, so both must outlive it.
SceneLoader::SceneLoader(World& world, std::string file, const nlohmann::json& templates)
    : world_(world), file_(std::move(file)), templates_(templates) {}

// The context points into this loader's errors_ and pendingRefs_, so it must not outlive the
// loader.
LoadContext SceneLoader::contextFor(const std::string& path, GameObject* templateRoot) {
    LoadContext ctx;
    ctx.file = file_;
    ctx.objectPath = path;
    ctx.errors = &errors_;
    ctx.relativeRoot = templateRoot;
    ctx.pending = &pendingRefs_;
    return ctx;
}

void SceneLoader::error(const std::string& path, const std::string& message) {
    errors_.push_back(file_ + ": " + (path.empty() ? std::string("(scene)") : path) + ": " + message);
}

// The synchronous build is the piecewise one without a budget.
std::vector<std::shared_ptr<GameObject>> SceneLoader::buildObjects(const nlohmann::json& objects) {
    beginObjects(objects);
    buildMore(SIZE_MAX);
    return std::move(roots_);
}

// Wraps the name in a description with "template" as its one key, so a spawned copy passes the
// same checks as a copy in a scene. Without a name of its own, it takes the template's.
std::shared_ptr<GameObject> SceneLoader::buildTemplate(const std::string& templateName) {
    nlohmann::json desc = {{"template", templateName}};
    return buildObject(desc, "", nullptr, 0);
}

// Applies the template, if there is one, to a fresh object and then the description's own settings
// on top, so the latter win. A null result means the object was refused, with the reason already
// in errors_.
std::shared_ptr<GameObject> SceneLoader::buildObject(const nlohmann::json& desc, const std::string& parentPath,
                                                     GameObject* templateRoot, int depth) {
    if (!desc.is_object()) {
        error(parentPath, "an object description must be a JSON object");
        return nullptr;
    }
    // Roots have depth 0, so depth 64 is still built and 65 is refused. This also bounds the
    // recursion between buildObject and applyObject.
    if (depth > kMaxDepth) {
        error(parentPath, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    // Silent, because the limit was reported when it was passed.
    if (tooMany_) return nullptr;
    // Counted before the checks below, so refused descriptions count too. Object 200000 is built,
    // 200001 sets tooMany_.
    if (++built_ > kMaxObjects) {
        tooMany_ = true;
        const std::string where = templateStack_.empty() ? std::string("the scene's own objects")
                                                         : "template '" + templateStack_.back() + "'";
        std::string name = nameIn(desc);
        if (name.empty() && desc.contains("template") && desc["template"].is_string())
            name = "(a copy of template '" + desc["template"].get<std::string>() + "')";
        error(childPath(parentPath, name),
              "the scene expands to more than " + std::to_string(kMaxObjects) + " objects (templates made of " +
                  "templates multiply); the limit was reached in " + where);
        return nullptr;
    }
    auto object = std::make_shared<GameObject>();
    object->world_ = &world_;
    std::string name = nameIn(desc);
    std::string path = childPath(parentPath, name);

    if (desc.contains("template")) {
        if (!desc["template"].is_string()) {
            error(path, "\"template\" must be a template name");
            return nullptr;
        }
        const std::string templateName = desc["template"].get<std::string>();
        if (!templates_.is_object() || !templates_.contains(templateName)) {
            error(path, "unknown template '" + templateName + "'");
            return nullptr;
        }
        // The stack holds the templates being applied at this moment, not the ones used so far.
        // Two copies of "Coin" side by side pass, as the first is popped before the second starts;
        // if A has a child made from B and B one made from A, the stack is [A, B] when A comes up
        // again, and that is refused.
        if (std::find(templateStack_.begin(), templateStack_.end(), templateName) != templateStack_.end()) {
            error(path, "template '" + templateName + "' contains itself");
            return nullptr;
        }
        const nlohmann::json& tdesc = templates_[templateName];
        if (!tdesc.is_object()) {
            error(path, "template '" + templateName + "' is not an object description");
            return nullptr;
        }
        // This concerns the template's top object; its children may be copies of other templates.
        if (tdesc.contains("template")) {
            error(path, "template '" + templateName + "' may not itself start from a template");
            return nullptr;
        }
        // The path is made again as well, so errors inside the copy show the name it ends up with.
        if (name.empty()) {
            name = nameIn(tdesc);
            path = childPath(parentPath, name);
        }
        // The template describes this same object, not a child, so the depth stays as it is. The
        // object is passed as its own template root, which makes "./" paths in the template point
        // into this copy.
        templateStack_.push_back(templateName);
        const bool ok = applyObject(*object, tdesc, path, object.get(), depth);
        templateStack_.pop_back();
        if (!ok) return nullptr;
        templateRoot = object.get();  // "./" in the copy's own settings means the copy
    }
    if (name.empty()) {
        error(path, "object without a name");
        return nullptr;
    }
    if (!applyObject(*object, desc, path, templateRoot, depth)) return nullptr;
    // With "name": "" beside a template, applyObject has just emptied the name; this puts the
    // template's name back.
    object->name = name;
    return object;
}

// Changes just what the description mentions, so one method serves a template, a copy's own
// settings and an override, each laid over what is already there. Most faults don't stop it, so
// one load can report many. Children come before overrides because overrides look the children up.
// The result compares error counts, so a fault anywhere below also fails this object.
bool SceneLoader::applyObject(GameObject& object, const nlohmann::json& desc, const std::string& path,
                              GameObject* templateRoot, int depth, bool withChildren) {
    const size_t errorsBefore = errors_.size();
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys))
            error(path, "unknown key '" + it.key() + "'");
    }
    LoadContext ctx = contextFor(path, templateRoot);
    if (desc.contains("name") && !desc["name"].is_string()) error(path, "\"name\" must be a text");
    if (desc.contains("name") && desc["name"].is_string()) {
        const std::string n = desc["name"].get<std::string>();
        if (n.find('/') != std::string::npos) error(path, "object names may not contain '/'");
        object.name = n;
    }
    if (desc.contains("tag")) {
        ctx.where = "tag";
        FieldTraits<std::string>::load(object.tag, desc["tag"], ctx);
    }
    if (desc.contains("layer")) {
        ctx.where = "layer";
        // Read into a local first, so a layer out of range leaves the object's layer as it was.
        int layer = 0;
        if (FieldTraits<int>::load(layer, desc["layer"], ctx)) {
            if (layer < 0 || layer > 31) {
                error(path, "layer must be 0..31");
            } else {
                object.layer = layer;
            }
        }
    }
    if (desc.contains("active")) {
        ctx.where = "active";
        FieldTraits<bool>::load(object.activeSelf_, desc["active"], ctx);
    }
    Transform& t = object.transform();
    if (desc.contains("position")) {
        ctx.where = "position";
        FieldTraits<glm::vec3>::load(t.localPosition, desc["position"], ctx);
    }
    if (desc.contains("rotation")) {
        ctx.where = "rotation";
        glm::vec3 euler{0.0f};
        if (FieldTraits<glm::vec3>::load(euler, desc["rotation"], ctx)) t.localRotation = fromEuler(euler);
    }
    if (desc.contains("scale")) {
        ctx.where = "scale";
        FieldTraits<glm::vec3>::load(t.localScale, desc["scale"], ctx);
    }
    if (desc.contains("components")) applyComponents(object, desc["components"], path, templateRoot);
    if (withChildren && desc.contains("children")) {
        const auto& children = desc["children"];
        if (!children.is_array()) {
            error(path, "\"children\" must be an array");
        } else {
            for (const auto& childDesc : children) {
                if (tooMany_) break;
                // A child that fails is left out and its siblings are still built, so their errors
                // show too. Children in a copy's own description are added to those from the
                // template, even under the same name; changing a template's child takes an
                // override.
                if (auto child = buildObject(childDesc, path, templateRoot, depth + 1))
                    object.attachChild(std::move(child), object.childCount());
            }
        }
    }
    if (desc.contains("overrides")) {
        const auto& overrides = desc["overrides"];
        if (!overrides.is_object()) {
            error(path, "\"overrides\" must map child paths to changes");
        } else {
            // nlohmann::json iterates keys in sorted order, not file order, so "Body" is applied
            // before "Body/Door" and may add the Door that the second one changes.
            for (auto it = overrides.begin(); it != overrides.end(); ++it) {
                GameObject* target = object.find(it.key());
                if (!target || it.key().empty()) {
                    error(path, "override of missing child '" + it.key() + "'");
                    continue;
                }
                // applyObject accepts the key "template" but does nothing with it, so without this
                // test it would be ignored without an error.
                if (!it.value().is_object() || it.value().contains("template") || it.value().contains("overrides")) {
                    error(path + "/" + it.key(), "an override is a partial object without template or overrides");
                    continue;
                }
                applyObject(*target, it.value(), path + "/" + it.key(), templateRoot, depth + 1);
            }
        }
    }
    return errors_.size() == errorsBefore;
}

bool SceneLoader::applyComponents(GameObject& object, const nlohmann::json& list, const std::string& path,
                                  GameObject* templateRoot) {
    if (!list.is_array()) {
        error(path, "\"components\" must be an array");
        return false;
    }
    std::map<std::string, int> seen;  // n-th entry of a type merges into the n-th such component
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            error(path, "a component needs a \"type\"");
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) {
            error(path, "unknown component type '" + typeName + "'");
            continue;
        }
        // Counting starts anew with each list. If the template has two AfterDelay components and
        // the copy lists three, the first two entries change the existing ones and the third adds
        // one.
        const int nth = seen[typeName]++;
        Component* component = nullptr;
        int count = 0;
        for (auto& c : object.components_) {
            // count grows only when the type matches, so the order of the two tests matters. For
            // the second AfterDelay (nth 1) in [OnSceneStart, AfterDelay, AfterDelay], the first
            // match has count 0 and is passed over, the next has 1 and is taken.
            if (c->type_ == type && count++ == nth) {
                component = c.get();
                break;
            }
        }
        if (!component) {
            // A type that cannot be created may still be listed to change a component the object
            // already has.
            if (!type->create) {
                error(path, typeName + " cannot be added to an object");
                continue;
            }
            std::shared_ptr<Component> made = type->create();
            // type_ is what the search above compares, so a later list, such as a copy's own
            // settings, finds this component through it.
            made->object_ = &object;
            made->type_ = type;
            object.components_.push_back(made);
            component = made.get();
        }
        LoadContext ctx = contextFor(path, templateRoot);
        // Field loaders take an untyped pointer, so the type itself converts the Component pointer
        // to the address they expect.
        void* self = type->self(component);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            ctx.where = typeName + "." + it.key();
            // Handled ahead of the field lookup because it is a member of Component itself; a
            // reflected field of that name would not be reached.
            if (it.key() == "enabled") {
                FieldTraits<bool>::load(component->enabled_, it.value(), ctx);
                continue;
            }
            const FieldInfo* f = type->field(it.key());
            if (!f) {
                ctx.fail("unknown field");
                continue;
            }
            f->load(self, it.value(), ctx);
        }
    }
    return true;
}

// Call it only while ok() holds: references queued for an object that was then dropped stay in the
// queue.
bool SceneLoader::resolveReferences(const std::vector<std::shared_ptr<GameObject>>& roots) {
    resolveMore(roots, SIZE_MAX);
    return errors_.empty();
}

// nextRef_ keeps the place between calls: 10 references with a budget of 4 take three calls, of 4,
// 4 and 2. True means that all were tried, not that all were found, so ok() has to be checked
// afterwards.
bool SceneLoader::resolveMore(const std::vector<std::shared_ptr<GameObject>>& roots, size_t budget) {
    // Absolute paths start at the roots being built; spawned templates may also point at
    // objects of the running scene.
    auto findInScene = [&](const std::string& path) -> GameObject* {
        // "HUD/Pause/Title" splits into the root "HUD" and "Pause/Title" below it. Leading slashes
        // are dropped, so "/HUD" means "HUD".
        std::string_view rest = path;
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        const size_t slash = rest.find('/');
        const std::string_view first = rest.substr(0, slash);
        const std::string_view below = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Root names may repeat: when one root lacks the rest of the path, the next one of that
        // name is tried.
        for (const auto& r : roots)
            if (r->name == first)
                if (GameObject* found = r->find(below)) return found;
        // Asked last, so a spawned copy's own objects win over those of the running scene.
        return resolveAgainstWorld_ ? world_.find(path) : nullptr;
    };
    auto& pending = pendingRefs_.entries;
    for (; nextRef_ < pending.size() && budget > 0; ++nextRef_) {
        auto& p = pending[nextRef_];
        if (!p.assign) continue;  // its value was set again
        --budget;
        std::string error;
        GameObject* object = findByPath(p.path, p.relativeRoot, findInScene, error);
        // assign may refuse an object that was found and put the reason in error; clearing object
        // sends both kinds of failure to the one report below.
        if (object && !p.assign(*object, error)) object = nullptr;
        if (!object) errors_.push_back(p.place + ": " + error);
    }
    if (nextRef_ < pending.size()) return false;
    pendingRefs_.clear();
    nextRef_ = 0;
    return true;
}

// Errors, the object count and tooMany_ are not reset here, so each load needs a loader of its
// own. If objects is not an array, buildMore says at once that all is built, and only ok() shows
// the fault.
void SceneLoader::beginObjects(const nlohmann::json& objects) {
    objects_ = &objects;
    nextRoot_ = 0;
    open_.clear();
    roots_.clear();
    if (!objects.is_array()) error("", "\"objects\" must be an array");
}

float SceneLoader::buildFraction() const {
    // Nothing to build counts as finished, which also keeps the division below from a zero size.
    if (!objects_ || !objects_->is_array() || objects_->empty()) return 1.0f;
    // The description being built counts as not done yet.
    const size_t done = nextRoot_ - (open_.empty() ? 0 : 1);
    return static_cast<float>(done) / static_cast<float>(objects_->size());
}

bool SceneLoader::buildMore(size_t budget) {
    if (!objects_ || !objects_->is_array()) return true;
    // The budget is checked between steps, so a copy built whole can pass it: with 1 object left,
    // a copy of 300 objects is still completed.
    const size_t stop = built_ + budget;
    while (built_ < stop) {
        if (!open_.empty()) {
            Open& top = open_.back();
            // Once the limit is passed, open objects are closed without their remaining children.
            if (tooMany_ || top.next >= top.children->size()) {
                Open done = std::move(top);
                // Popped before place runs, because place takes the top of the stack as the
                // parent.
                open_.pop_back();
                // The count was taken before the object's own settings were applied, so an error
                // in them or in a descendant drops the whole object, as in buildObject.
                const bool ok = errors_.size() == done.errorsBefore;
                place(ok ? std::move(done.object) : nullptr);
                continue;
            }
            const nlohmann::json& child = (*top.children)[top.next++];
            const std::string parentPath = top.path;  // `top` moves when the stack grows
            startObject(child, parentPath, top.templateRoot, top.depth + 1);
        } else if (nextRoot_ < objects_->size()) {
            startObject((*objects_)[nextRoot_++], "", nullptr, 0);
        } else {
            return true;
        }
    }
    // The budget can run out with a parent still open. A root with two children and a budget of 3
    // builds all three objects and returns false; the next call closes the root and returns true.
    return open_.empty() && nextRoot_ >= objects_->size();
}

// A copy of a template, an object with overrides (they change built children) or one without
// children is built whole, as buildObject does; any other object is built first, then its
// children one by one over the following steps, in the order buildObject takes.
void SceneLoader::startObject(const nlohmann::json& desc, const std::string& parentPath, GameObject* templateRoot,
                              int depth) {
    // Descriptions that are not objects, are too deep or come after the limit also go to
    // buildObject, which holds the checks and their messages.
    const bool piecewise = desc.is_object() && !desc.contains("template") && !desc.contains("overrides") &&
                           desc.contains("children") && desc["children"].is_array() && !desc["children"].empty() &&
                           depth <= kMaxDepth && !tooMany_ && built_ < kMaxObjects;
    if (!piecewise) {
        place(buildObject(desc, parentPath, templateRoot, depth));
        return;
    }
    ++built_;
    auto object = std::make_shared<GameObject>();
    object->world_ = &world_;
    const std::string name = nameIn(desc);
    const std::string path = childPath(parentPath, name);
    if (name.empty()) {
        error(path, "object without a name");
        place(nullptr);
        return;
    }
    Open open;
    open.errorsBefore = errors_.size();
    // The result is not needed here: buildMore finds any error by the count when it closes the
    // object.
    applyObject(*object, desc, path, templateRoot, depth, false);
    object->name = name;
    open.object = std::move(object);
    // Points into the caller's document, which is why that must stay unchanged until the build is
    // over.
    open.children = &desc["children"];
    open.path = path;
    open.templateRoot = templateRoot;
    open.depth = depth;
    open_.push_back(std::move(open));
}

// Hands a finished object to its parent, the top of open_, or to roots_ when nothing is open. Null
// stands for an object that failed and is skipped, its error being recorded already.
void SceneLoader::place(std::shared_ptr<GameObject> object) {
    if (!object) return;
    if (open_.empty()) {
        roots_.push_back(std::move(object));
        return;
    }
    // A failed parent still builds its children (for their errors) but keeps none of them.
    if (GameObject* parent = open_.back().object.get()) parent->attachChild(std::move(object), parent->childCount());
}

}  // namespace engine
