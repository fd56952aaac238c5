#include "platform/core/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// Longer names pass the file system's limit on a file name (255 bytes with ".json").
constexpr size_t kMaxSceneName = 200;
// Deeper JSON is taken as a broken file: copying and freeing a document recurse into it.
constexpr int kMaxJsonDepth = 256;
// Content files are read whole; the generated city is under 1 MB.
constexpr size_t kMaxFileBytes = size_t(64) << 20;

// Scene and include names come from data and the command line: keep them inside content/.
bool isSafeRelative(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::filesystem::path p(name);
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool isSafeSceneName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxSceneName && name.find('\0') == std::string::npos &&
           name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..";
}

std::string notASceneName(const std::string& name) {
    if (name.size() > kMaxSceneName)
        return "a scene name of " + std::to_string(name.size()) + " characters is too long (at most " +
               std::to_string(kMaxSceneName) + ")";
    return "'" + name + "' is not a scene name";
}

// nlohmann's document builder, but a syntax error or a number out of range (1e400) stops the
// parse with the byte where it happened instead of an exception without a place.
struct PlacedParse : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
    explicit PlacedParse(nlohmann::json& root) : Base(root, false) {}
    size_t byte = 0;
    std::string message;
    int depth = 0;

    bool start_object(std::size_t n) { return deeper() && Base::start_object(n); }
    bool start_array(std::size_t n) { return deeper() && Base::start_array(n); }
    bool end_object() { --depth; return Base::end_object(); }
    bool end_array() { --depth; return Base::end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        if (message.empty()) {
            byte = position;
            // A number out of range is reported once read whole: point at its first digit.
            if constexpr (std::is_same_v<Exception, nlohmann::json::out_of_range>)
                if (token.size() < position) byte = position - token.size() + 1;
            message = ex.what();
            if (auto colon = message.rfind(": "); colon != std::string::npos) message = message.substr(colon + 2);
            if (auto bracket = message.find("] "); message.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
                message = message.substr(bracket + 2);
        }
        return false;
    }

private:
    bool deeper() {
        if (++depth <= kMaxJsonDepth) return true;
        // The parser's own position is not reachable from here: the caller places it.
        message = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
};

std::string lineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

std::optional<std::string> readText(const std::filesystem::path& path, std::vector<std::string>& errors) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        errors.push_back(path.string() + ": is a directory, not a file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path.string() + ": cannot read the file");
        return std::nullopt;
    }
    // Read in pieces up to a limit: a device or pipe in place of a file never ends.
    std::string text;
    char piece[65536];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxFileBytes) {
            errors.push_back(path.string() + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
                             " MB, not a content file");
            return std::nullopt;
        }
    }
    if (in.bad()) {
        errors.push_back(path.string() + ": cannot read the file");
        return std::nullopt;
    }
    return text;
}

std::optional<nlohmann::json> parseFile(const std::filesystem::path& path, std::vector<std::string>& errors) {
    auto text = readText(path, errors);
    if (!text) return std::nullopt;
    return SceneManager::parseText(*text, path.string(), errors);
}

std::optional<nlohmann::json> readScene(const std::filesystem::path& root, const std::string& name, std::string& file,
                                        std::vector<std::string>& errors) {
    if (!isSafeSceneName(name)) {
        errors.push_back(notASceneName(name));
        return std::nullopt;
    }
    const auto path = root / "scenes" / (name + ".json");
    file = path.string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        errors.push_back("scene '" + name + "' does not exist (no " + path.string() + ")");
        return std::nullopt;
    }
    return parseFile(path, errors);
}

// A browser page without cross-origin isolation has no threads: there the parse runs when it
// is taken up, in the same frame it would have been taken up anyway.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr auto kParseLaunch = std::launch::deferred;
#else
constexpr auto kParseLaunch = std::launch::async;
#endif

// Scene files from this size on are parsed on a thread of their own (the city's take tens of
// milliseconds); smaller ones in the frame, as quick as the thread's start.
constexpr std::uintmax_t kThreadedParseBytes = 256 * 1024;
// Frames a threaded parse has before it is taken up (waited for, if not done by then): some
// 50 ms at 60 frames a second, more than the city's parse takes on a busy machine.
constexpr int kParseFrames = 3;
// Per frame of an asynchronous load: objects built, then references resolved. The city's
// objects take some 5 µs each on a desktop: some 5 ms a frame.
constexpr size_t kObjectsPerFrame = 1000;
constexpr size_t kReferencesPerFrame = 4000;

}  // namespace

// A scene file read, parsed and checked, with the templates of its includes: the part of a
// load that touches nothing of the world, so it may run on another thread.
struct ParsedScene {
    std::string file;
    std::optional<nlohmann::json> document;
    nlohmann::json templates = nlohmann::json::object();
    std::vector<std::string> errors;
};

struct AsyncLoad::Work {
    std::future<ParsedScene> parse;
    nlohmann::json document;
    nlohmann::json templates;
    std::unique_ptr<SceneLoader> loader;
};

AsyncLoad::AsyncLoad() = default;
AsyncLoad::~AsyncLoad() = default;  // a parse still running is waited for

const char* AsyncLoad::stepName() const {
    switch (step_) {
        case Step::Reading: return "reading";
        case Step::Parsing: return "parsing";
        case Step::Building: return "building";
        case Step::Resolving: return "resolving";
        case Step::Ready: return "ready";
        case Step::Activating: return "activating";
        case Step::Done: return "done";
    }
    return "done";
}

namespace {

ParsedScene parseScene(const std::filesystem::path& root, const std::string& name,
                       bool (*gather)(const std::filesystem::path&, const nlohmann::json&, const std::string&,
                                      nlohmann::json&, std::vector<std::string>&, int),
                       bool (*check)(const nlohmann::json&, const std::string&, std::vector<std::string>&)) {
    ParsedScene out;
    try {
        out.document = readScene(root, name, out.file, out.errors);
        if (out.document && (!check(*out.document, out.file, out.errors) ||
                             !gather(root, *out.document, out.file, out.templates, out.errors, 0)))
            out.document.reset();
    } catch (const std::exception& e) {  // as in loadNow
        out.errors.push_back((out.file.empty() ? name : out.file) + ": " + e.what());
        out.document.reset();
    }
    return out;
}

}  // namespace

std::optional<nlohmann::json> SceneManager::parseText(const std::string& text, const std::string& file,
                                                      std::vector<std::string>& errors) {
    nlohmann::json doc;
    PlacedParse sax(doc);
    const bool ok = nlohmann::json::sax_parse(text, &sax);
    if (ok && sax.message.empty()) return doc;
    if (sax.message.empty()) sax.message = "not a JSON document";
    // A depth error is found before the parser knows its position: find the bracket that was one
    // too many.
    if (sax.byte == 0) {
        int depth = 0;
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inString) {
                if (c == '\\') ++i;
                else if (c == '"') inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                if (++depth > kMaxJsonDepth) {
                    sax.byte = i + 1;
                    break;
                }
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
    }
    errors.push_back(file + ":" + lineAndColumn(text, sax.byte) + ": syntax error: " + sax.message);
    return std::nullopt;
}

SceneManager::SceneManager(World& world)
    : world_(world), objectsPerFrame_(kObjectsPerFrame), referencesPerFrame_(kReferencesPerFrame) {}

SceneManager::~SceneManager() {
    // Objects built for a load that did not finish go before the world they belong to.
    for (auto& load : asyncLoads_) {
        load->built_.reset();
        load->work_.reset();
    }
}

void SceneManager::setLoadBudget(size_t objectsPerFrame, size_t referencesPerFrame) {
    objectsPerFrame_ = objectsPerFrame ? objectsPerFrame : kObjectsPerFrame;
    referencesPerFrame_ = referencesPerFrame ? referencesPerFrame : kReferencesPerFrame;
}

std::shared_ptr<AsyncLoad> SceneManager::currentLoad() const {
    for (const auto& load : asyncLoads_)
        if (!load->done_) return load;
    return nullptr;
}

bool SceneManager::setContentRoot(const std::filesystem::path& root, std::string* error) {
    contentRoot_ = root;
    buildList_.clear();
    std::vector<std::string> errors;
    const auto listFile = root / "build.json";
    auto doc = parseFile(listFile, errors);
    if (doc && (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array())) {
        errors.push_back(listFile.string() + ": expected {\"scenes\": [names]}");
        doc.reset();
    }
    if (doc) {
        for (const auto& s : (*doc)["scenes"]) {
            if (!s.is_string() || !isSafeSceneName(s.get<std::string>())) {
                errors.push_back(listFile.string() + ": scene names must be plain names");
                buildList_.clear();
                break;
            }
            buildList_.push_back(s.get<std::string>());
        }
    }
    if (!errors.empty()) {
        for (const auto& e : errors) log::error(e);
        if (error) *error = errors.front();
        return false;
    }
    return true;
}

int SceneManager::buildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> SceneManager::resolveName(const std::string& nameOrIndex, std::string& error) const {
    if (!nameOrIndex.empty() && std::all_of(nameOrIndex.begin(), nameOrIndex.end(), ::isdigit)) {
        const long index = nameOrIndex.size() > 6 ? -1 : std::stol(nameOrIndex);
        if (index < 0 || index >= static_cast<long>(buildList_.size())) {
            error = "no scene with build index " + nameOrIndex + " (the build list has " +
                    std::to_string(buildList_.size()) + ")";
            return std::nullopt;
        }
        return buildList_[static_cast<size_t>(index)];
    }
    if (!isSafeSceneName(nameOrIndex)) {
        error = notASceneName(nameOrIndex);
        return std::nullopt;
    }
    return nameOrIndex;
}

bool SceneManager::hasScene(const std::string& name) const {
    if (!isSafeSceneName(name)) return false;
    std::error_code ec;  // an over-long name is an answer (no), not an exception
    return std::filesystem::is_regular_file(contentRoot_ / "scenes" / (name + ".json"), ec);
}

std::optional<nlohmann::json> SceneManager::read(const std::string& name, std::string& file,
                                                 std::vector<std::string>& errors) {
    return readScene(contentRoot_, name, file, errors);
}

bool SceneManager::gatherTemplates(const std::filesystem::path& contentRoot_, const nlohmann::json& doc,
                                   const std::string& file, nlohmann::json& out, std::vector<std::string>& errors,
                                   int depth) {
    if (depth > 8) {
        errors.push_back(file + ": includes nested too deeply (an include cycle?)");
        return false;
    }
    if (doc.contains("include")) {
        if (!doc["include"].is_array()) {
            errors.push_back(file + ": \"include\" must be a list of files");
            return false;
        }
        for (const auto& inc : doc["include"]) {
            if (!inc.is_string() || !isSafeRelative(inc.get<std::string>())) {
                errors.push_back(file + ": include entries must be paths inside content/");
                return false;
            }
            auto sub = parseFile(contentRoot_ / inc.get<std::string>(), errors);
            if (!sub) return false;
            if (!sub->is_object()) {
                errors.push_back((contentRoot_ / inc.get<std::string>()).string() + ": expected an object");
                return false;
            }
            if (!gatherTemplates(contentRoot_, *sub, (contentRoot_ / inc.get<std::string>()).string(), out, errors,
                                 depth + 1))
                return false;
        }
    }
    if (doc.contains("templates")) {
        if (!doc["templates"].is_object()) {
            errors.push_back(file + ": \"templates\" must map names to objects");
            return false;
        }
        for (auto it = doc["templates"].begin(); it != doc["templates"].end(); ++it) out[it.key()] = it.value();
    }
    return true;
}

std::unique_ptr<Scene> SceneManager::buildWith(const std::string& name, const std::string& file,
                                               const nlohmann::json& doc, const nlohmann::json& templates,
                                               std::vector<std::string>& errors) {
    SceneLoader loader(world_, file, templates);
    auto roots = loader.buildObjects(doc["objects"]);
    if (loader.ok()) loader.resolveReferences(roots);
    if (!loader.ok()) {
        errors.insert(errors.end(), loader.errors().begin(), loader.errors().end());
        return nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->file = file;
    scene->buildIndex = buildIndexOf(name);
    scene->roots = std::move(roots);
    return scene;
}

bool SceneManager::checkDocument(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors) {
    if (!doc.is_object()) {
        errors.push_back(file + ": a scene file is a JSON object");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "scene" && it.key() != "include" && it.key() != "templates" && it.key() != "objects") {
            errors.push_back(file + ": unknown key '" + it.key() + "'");
            return false;
        }
    }
    if (!doc.contains("objects")) {
        errors.push_back(file + ": the scene has no \"objects\"");
        return false;
    }
    return true;
}

std::unique_ptr<Scene> SceneManager::build(const std::string& name, const std::string& file,
                                           const nlohmann::json& doc, std::vector<std::string>& errors) {
    if (!checkDocument(doc, file, errors)) return nullptr;
    nlohmann::json templates = nlohmann::json::object();
    if (!gatherTemplates(contentRoot_, doc, file, templates, errors, 0)) return nullptr;
    auto scene = buildWith(name, file, doc, templates, errors);
    if (scene) templates_ = std::move(templates);
    return scene;
}

std::unique_ptr<Scene> SceneManager::buildText(const std::string& name, const std::string& file,
                                               const std::string& text, std::vector<std::string>& errors) {
    auto doc = parseText(text, file, errors);
    if (!doc) return nullptr;
    return build(name, file, *doc, errors);
}

bool SceneManager::loadNow(const std::string& nameOrIndex, std::string* error) {
    std::string why;
    auto name = resolveName(nameOrIndex, why);
    std::vector<std::string> errors;
    if (!name) errors.push_back(why);
    std::string file;
    std::unique_ptr<Scene> scene;
    try {
        std::optional<nlohmann::json> doc;
        if (name) doc = read(*name, file, errors);
        if (doc) scene = build(*name, file, *doc, errors);
    } catch (const std::exception& e) {
        // Every fault of the data is meant to be reported above (the fuzzer holds it to that);
        // this keeps the running game if one still escapes.
        errors.push_back((file.empty() ? nameOrIndex : file) + ": " + e.what());
        scene.reset();
    }
    if (!scene) {
        if (errors.empty()) errors.push_back("scene '" + nameOrIndex + "' did not load");
        for (const auto& e : errors) log::error(e);
        log::error("scene '" + nameOrIndex + "' not loaded; the running scene stays");
        if (error) *error = errors.front();
        return false;
    }
    activeTemplates_ = templates_;
    world_.replaceScene(std::move(scene));
    return true;
}

void SceneManager::loadScene(int buildIndex) { pendingSync_ = std::to_string(buildIndex < 0 ? 999999 : buildIndex); }

void SceneManager::loadScene(const std::string& name) { pendingSync_ = name; }

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& name) {
    for (auto& pending : asyncLoads_)
        if (pending->sceneName_ == name && !pending->done_) return pending;
    auto load = std::make_shared<AsyncLoad>();
    load->sceneName_ = name;
    load->requestedFrame_ = world_.clock().frame;
    asyncLoads_.push_back(load);
    return load;
}

void SceneManager::fail(AsyncLoad& load, const std::string& message) {
    log::error(message);
    log::error("scene '" + load.sceneName_ + "' not loaded; the running scene stays");
    load.failed_ = true;
    load.done_ = true;
    load.step_ = AsyncLoad::Step::Done;
    load.built_.reset();
    load.work_.reset();
}

// One step of an asynchronous load a frame: read and parse (a large file on its thread, taken
// up kParseFrames frames later), build the objects and resolve their references a budget at a
// time, then a frame that lets the document go, then the swap.
void SceneManager::advance(AsyncLoad& load) {
    using Step = AsyncLoad::Step;
    std::vector<std::string> errors;
    try {
        switch (load.step_) {
            case Step::Reading: {
                std::string why;
                auto name = resolveName(load.sceneName_, why);
                if (!name) return fail(load, why);
                load.work_ = std::make_unique<AsyncLoad::Work>();
                std::error_code ec;
                const auto path = contentRoot_ / "scenes" / (*name + ".json");
                const std::uintmax_t bytes = hasScene(*name) ? std::filesystem::file_size(path, ec) : 0;
                const bool threaded = !ec && bytes >= kThreadedParseBytes;
                load.work_->parse = std::async(threaded ? kParseLaunch : std::launch::deferred, parseScene,
                                               contentRoot_, *name, &SceneManager::gatherTemplates,
                                               &SceneManager::checkDocument);
                load.parseFrames_ = 1;  // the frame it starts in counts
                load.step_ = Step::Parsing;
                if (threaded) return;
                load.parseFrames_ = kParseFrames;  // a small file is parsed now
                [[fallthrough]];
            }
            case Step::Parsing: {
                // Taken up after a fixed number of frames, however soon it is done.
                if (load.parseFrames_ < kParseFrames) {
                    ++load.parseFrames_;
                    load.progress_ = 0.3f * static_cast<float>(load.parseFrames_) / (kParseFrames + 1);
                    return;
                }
                ParsedScene parsed = load.work_->parse.get();
                load.file_ = parsed.file;
                if (!parsed.document) {
                    for (size_t i = 1; i < parsed.errors.size(); ++i) log::error(parsed.errors[i]);
                    return fail(load, parsed.errors.empty() ? "scene did not load" : parsed.errors.front());
                }
                AsyncLoad::Work& work = *load.work_;
                work.document = std::move(*parsed.document);
                work.templates = std::move(parsed.templates);
                work.loader = std::make_unique<SceneLoader>(world_, load.file_, work.templates);
                work.loader->beginObjects(work.document["objects"]);
                load.progress_ = 0.3f;
                load.step_ = Step::Building;
                break;
            }
            case Step::Building: {
                SceneLoader& loader = *load.work_->loader;
                const bool built = loader.buildMore(objectsPerFrame_);
                load.progress_ = 0.3f + 0.25f * loader.buildFraction();
                if (!built) break;
                if (!loader.ok()) {
                    errors = loader.errors();
                    break;
                }
                load.step_ = Step::Resolving;
                [[fallthrough]];  // the first references in the frame the last object is built
            }
            case Step::Resolving: {
                SceneLoader& loader = *load.work_->loader;
                if (!loader.resolveMore(loader.builtRoots(), referencesPerFrame_)) break;
                if (!loader.ok()) {
                    errors = loader.errors();
                    break;
                }
                auto scene = std::make_unique<Scene>();
                scene->name = load.sceneName_;
                scene->file = load.file_;
                scene->buildIndex = buildIndexOf(load.sceneName_);
                scene->roots = std::move(loader.builtRoots());
                load.built_ = std::move(scene);
                load.progress_ = 0.6f;
                load.step_ = Step::Ready;
                break;
            }
            case Step::Ready:
                // The document and the loader go a frame before the swap, on a thread where there
                // are threads: freeing the city's document takes as long as building a part of it.
                load.templates_ = std::move(load.work_->templates);
                if constexpr (kParseLaunch == std::launch::async) {
                    retiring_ = std::async(std::launch::async, [work = std::shared_ptr<AsyncLoad::Work>(
                                                                    std::move(load.work_))]() mutable { work.reset(); });
                } else {
                    load.work_.reset();
                }
                load.progress_ = 0.9f;
                load.step_ = Step::Activating;
                break;
            case Step::Activating:  // the new scene replaces the running one
                activeTemplates_ = std::move(load.templates_);
                world_.replaceScene(std::move(load.built_));
                load.progress_ = 1.0f;
                load.done_ = true;
                load.step_ = Step::Done;
                break;
            case Step::Done:
                break;
        }
    } catch (const std::exception& e) {  // as in loadNow
        errors.push_back(load.file_ + ": " + e.what());
    }
    if (!errors.empty()) {
        for (size_t i = 1; i < errors.size(); ++i) log::error(errors[i]);
        fail(load, errors.front());
    }
}

void SceneManager::endOfFrame() {
    if (pendingSync_) {
        const std::string target = *pendingSync_;
        pendingSync_.reset();
        loadNow(target);
    }
    while (!asyncLoads_.empty() && asyncLoads_.front()->done_) asyncLoads_.pop_front();
    if (!asyncLoads_.empty()) {
        auto load = asyncLoads_.front();
        if (load->requestedFrame_ < world_.clock().frame || load->step_ != AsyncLoad::Step::Reading) advance(*load);
        if (load->done_) asyncLoads_.pop_front();
    }
}

int SceneManager::activeBuildIndex() const { return world_.activeScene() ? world_.activeScene()->buildIndex : -1; }

std::string SceneManager::activeSceneName() const { return world_.activeScene() ? world_.activeScene()->name : ""; }

const nlohmann::json* SceneManager::findTemplate(const std::string& name) const {
    if (!activeTemplates_.is_object() || !activeTemplates_.contains(name)) return nullptr;
    return &activeTemplates_[name];
}

GameObject* SceneManager::spawnTemplate(const std::string& name, const glm::vec3& position, const glm::quat& rotation) {
    if (!findTemplate(name)) {
        log::error("no template '" + name + "' in scene " + activeSceneName());
        return nullptr;
    }
    SceneLoader loader(world_, "template " + name, activeTemplates_);
    loader.setResolveAgainstWorld(true);
    auto object = loader.buildTemplate(name);
    if (object && loader.ok()) loader.resolveReferences({object});
    if (!object || !loader.ok()) {
        for (const auto& e : loader.errors()) log::error(e);
        return nullptr;
    }
    object->transform().localPosition = position;
    object->transform().localRotation = rotation;
    GameObject* raw = object.get();
    world_.adoptRoot(std::move(object));
    return raw;
}

}  // namespace engine
