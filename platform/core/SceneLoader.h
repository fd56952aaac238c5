// platform/core/SceneLoader.h — builds scene objects from their JSON description.
//
// A scene document:
//   { "scene": "Sandbox",
//     "include": ["templates/vehicles.json"],          files whose "templates" join this scene's
//     "templates": { "Coin": OBJECT, ... },
//     "objects": [ OBJECT, ... ] }
// An OBJECT:
//   { "name": "Director", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],   (local)
//     "template": "Coin",                      start from a template, then apply what follows
//     "components": [ { "type": "GameManager", "enabled": true, "FIELD": VALUE, ... } ],
//     "children": [ OBJECT, ... ],
//     "overrides": { "Child/Path": PARTIAL OBJECT } }      (template copies: change a child)
// Field values: numbers, true/false, texts, [x, y, z], arrays, enumeration names, asset names,
// and references: an object path from the scene root ("HUD/Pause"), a path inside the current
// template copy ("./Body/Door", "." for its root), or null. A reference to a component names
// the object that carries it.
// Every error names the file, the object path and the field; nothing half-built survives.
// Hierarchies deeper than 64 levels and loads of more than kMaxObjects objects are refused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Reflect.h"

namespace engine {

class GameObject;
class Scene;
class World;

class SceneLoader {
public:
    // Templates made of templates multiply: a few kilobytes can describe billions of objects.
    // One load builds at most this many (the generated city is some tens of thousands).
    static constexpr size_t kMaxObjects = 200000;

    // `templates` maps template names to OBJECT descriptions.
    SceneLoader(World& world, std::string file, const nlohmann::json& templates);

    // Builds detached, inactive object trees; references resolve once all are built.
    std::vector<std::shared_ptr<GameObject>> buildObjects(const nlohmann::json& objects);
    std::shared_ptr<GameObject> buildTemplate(const std::string& templateName);
    bool resolveReferences(const std::vector<std::shared_ptr<GameObject>>& roots);

    // The same build in pieces, for loads spread over frames: the same objects in the same
    // order, with the same references and errors, as buildObjects then resolveReferences.
    // `objects` must outlive the build. buildMore builds about `budget` more objects (a copy of
    // a template is built whole) and says whether all are built; resolveMore resolves up to
    // `budget` more references and says whether all are resolved.
    void beginObjects(const nlohmann::json& objects);
    bool buildMore(size_t budget);
    std::vector<std::shared_ptr<GameObject>>& builtRoots() { return roots_; }
    bool resolveMore(const std::vector<std::shared_ptr<GameObject>>& roots, size_t budget);
    // How far the build is, by the scene's own objects (its top-level descriptions): 0..1.
    float buildFraction() const;

    // Spawned templates may point at objects of the running scene; a scene being built may not.
    void setResolveAgainstWorld(bool on) { resolveAgainstWorld_ = on; }

    const std::vector<std::string>& errors() const { return errors_; }
    size_t objectsBuilt() const { return built_; }
    bool ok() const { return errors_.empty(); }

private:
    std::shared_ptr<GameObject> buildObject(const nlohmann::json& desc, const std::string& parentPath,
                                            GameObject* templateRoot, int depth);
    bool applyObject(GameObject& object, const nlohmann::json& desc, const std::string& path,
                     GameObject* templateRoot, int depth, bool withChildren = true);
    // Piecewise building: an object whose children are still to be built.
    struct Open {
        std::shared_ptr<GameObject> object;
        const nlohmann::json* children = nullptr;
        size_t next = 0;
        std::string path;
        GameObject* templateRoot = nullptr;
        int depth = 0;
        size_t errorsBefore = 0;
    };
    void startObject(const nlohmann::json& desc, const std::string& parentPath, GameObject* templateRoot, int depth);
    void place(std::shared_ptr<GameObject> object);
    bool applyComponents(GameObject& object, const nlohmann::json& list, const std::string& path,
                         GameObject* templateRoot);
    void error(const std::string& path, const std::string& message);
    // Where field values of an object come from, and where its references queue.
    LoadContext contextFor(const std::string& path, GameObject* templateRoot);

    World& world_;
    std::string file_;
    const nlohmann::json& templates_;
    std::vector<std::string> errors_;
    std::vector<std::string> templateStack_;
    PendingReferences pendingRefs_;
    bool resolveAgainstWorld_ = false;
    size_t built_ = 0;
    bool tooMany_ = false;  // past kMaxObjects: reported once, nothing more is built
    const nlohmann::json* objects_ = nullptr;
    size_t nextRoot_ = 0;
    std::vector<Open> open_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    size_t nextRef_ = 0;
};

}  // namespace engine
