// platform/core/SceneManager.h — the build list, synchronous and asynchronous scene loads.
//
// Scenes are JSON files in content/scenes/NAME.json. The build list (content/build.json) gives
// the build indices; scenes outside it (test scenes) load by name only.
//   loadScene(index or name)   replaces the scene at the end of the current frame.
//   loadSceneAsync(name)       reads and builds the scene over the following frames (progress
//                              0..1, done flag false in the frame it starts); the new scene
//                              replaces the old one when done. Loads progress and complete at
//                              time scale 0. A request for a scene already loading returns the
//                              pending load; another scene queues behind it.
// An asynchronous load keeps every frame short: a large file is parsed on a thread of its own
// (it touches nothing of the world) and taken up a fixed number of frames later, the objects are
// built a fixed number a frame, then their references resolved, and the finished scene replaces
// the old one in one last step. The number of frames depends on the scene's content only, never
// on the machine's speed, so scripted runs and replays stay the same from run to run. The old
// scene runs on meanwhile and sees nothing of the new one until it replaces it.
// A scene that does not exist or does not load gives a clear error, the running scene stays as
// it was, and the load reports done and failed (a routine waiting for it is released).
#pragma once

#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace engine {

class World;
class Scene;
class GameObject;

class AsyncLoad {
public:
    AsyncLoad();
    ~AsyncLoad();
    const std::string& sceneName() const { return sceneName_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // What the load does in its next step: "reading", "parsing", "building",
    // "resolving", "ready", "activating" or "done" (benchmarks and the overlay).
    const char* stepName() const;

    enum class Step { Reading, Parsing, Building, Resolving, Ready, Activating, Done };

private:
    friend class SceneManager;
    struct Work;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    Step step_ = Step::Reading;
    int parseFrames_ = 0;  // frames the parse has had on its thread
    long long requestedFrame_ = 0;
    std::unique_ptr<Scene> built_;
    std::unique_ptr<Work> work_;
    nlohmann::json templates_;
    std::string file_;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Content root (holds build.json, scenes/, templates/). Reads the build list; a missing or
    // broken build list is reported and leaves the list empty.
    bool setContentRoot(const std::filesystem::path& root, std::string* error = nullptr);
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(const std::string& name) const;  // -1 when not in the list
    // Whether the content holds a scene file of that name (a load may still fail on its content).
    bool hasScene(const std::string& name) const;

    // Loads at once, replacing the running scene (start-up, the script's `scene` command).
    // Returns false, with the reason logged and in `error`, when the scene cannot be loaded;
    // the running scene is then untouched.
    bool loadNow(const std::string& nameOrIndex, std::string* error = nullptr);

    // Requested from game code: performed at the end of the current frame.
    void loadScene(int buildIndex);
    void loadScene(const std::string& name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);

    int activeBuildIndex() const;
    std::string activeSceneName() const;

    // Builds a scene from a document without activating it (tests, the fuzzer, --check).
    std::unique_ptr<Scene> build(const std::string& name, const std::string& file, const nlohmann::json& doc,
                                 std::vector<std::string>& errors);
    // Parses and builds a scene from the text of its file: the whole way from bytes to a built
    // scene that loadNow takes (the fuzzer drives it), without activating it.
    std::unique_ptr<Scene> buildText(const std::string& name, const std::string& file, const std::string& text,
                                     std::vector<std::string>& errors);
    // Parses JSON text; a syntax error, a number out of range or too deep a nesting gives
    // "FILE:LINE:COLUMN: syntax error: ..." and nullopt.
    static std::optional<nlohmann::json> parseText(const std::string& text, const std::string& file,
                                                   std::vector<std::string>& errors);
    // Reads and parses a scene file by scene name; nullopt with errors on failure.
    std::optional<nlohmann::json> read(const std::string& name, std::string& file, std::vector<std::string>& errors);

    // Templates (prefabs) by name, from the active scene's file and its includes.
    const nlohmann::json* findTemplate(const std::string& name) const;
    // Builds a copy of a template into the running scene at a world pose (effects, wrecks).
    GameObject* spawnTemplate(const std::string& name, const glm::vec3& position, const glm::quat& rotation);

    // Called by the world at the end of every frame.
    void endOfFrame();

    // Objects an asynchronous load builds a frame, and references it resolves a frame (tests
    // use small ones to spread small scenes over frames; 0 restores the defaults).
    void setLoadBudget(size_t objectsPerFrame, size_t referencesPerFrame = 0);
    // The asynchronous load in progress, if any (benchmarks).
    std::shared_ptr<AsyncLoad> currentLoad() const;

private:
    std::optional<std::string> resolveName(const std::string& nameOrIndex, std::string& error) const;
    void advance(AsyncLoad& load);
    void fail(AsyncLoad& load, const std::string& message);
    static bool gatherTemplates(const std::filesystem::path& root, const nlohmann::json& doc, const std::string& file,
                                nlohmann::json& out, std::vector<std::string>& errors, int depth);
    static bool checkDocument(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);
    std::unique_ptr<Scene> buildWith(const std::string& name, const std::string& file, const nlohmann::json& doc,
                                     const nlohmann::json& templates, std::vector<std::string>& errors);

    World& world_;
    std::filesystem::path contentRoot_;
    std::vector<std::string> buildList_;
    std::optional<std::string> pendingSync_;
    std::deque<std::shared_ptr<AsyncLoad>> asyncLoads_;
    nlohmann::json activeTemplates_ = nlohmann::json::object();
    nlohmann::json templates_ = nlohmann::json::object();  // of the scene built last
    size_t objectsPerFrame_;
    size_t referencesPerFrame_;
    std::future<void> retiring_;  // a finished load's document, being freed
};

}  // namespace engine
