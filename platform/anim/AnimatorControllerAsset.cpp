/*
 * Turns the controller field of scene data into a shared, read-only AnimatorController. The field
 * loader takes an object as an inline controller, a string as a file name under the running
 * world's content root, and null as no controller. Named files go through a process-wide map keyed
 * by path, so animators naming the same file share one parsed instance, while an inline object
 * gets its own. Failures travel back as text in `error`, which the field loader passes to the load
 * context.
 */
#include "platform/anim/AnimatorControllerAsset.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// The name becomes part of a path, so dots and slashes are refused: "../walk" already fails at its
// first '.'. An empty name or one of 65 characters fails too.
bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The mutex guards byPath. Entries are never removed, so a file edited during the run is not read
// again once it has loaded.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const AnimatorController>> byPath;
};
Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::optional<AnimatorControllerAsset> AnimatorControllerAsset::load(const std::filesystem::path& contentRoot,
                                                                     const std::string& name, std::string& error) {
    if (!safeName(name)) {
        error = "animator controller name \"" + name + "\" must be letters, digits, spaces, '-' or '_'";
        return std::nullopt;
    }
    const std::filesystem::path file = contentRoot / "animators" / (name + ".json");
    const std::string key = file.lexically_normal().string();
    {
        // Held for the lookup only, so reading and parsing a file does not block other threads.
        std::lock_guard lock(cache().mutex);
        if (auto it = cache().byPath.find(key); it != cache().byPath.end()) return AnimatorControllerAsset{name, it->second};
    }
    std::ifstream in(file);
    if (!in) {
        error = "no animator controller \"" + name + "\" (" + file.string() + " cannot be read)";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto parsed = AnimatorController::fromJsonText(text.str(), why);
    if (!parsed) {
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    auto shared = std::make_shared<const AnimatorController>(std::move(*parsed));
    std::lock_guard lock(cache().mutex);
    // Another thread may have stored the same file while the lock was free; the first instance
    // then stays and this one is dropped. Failed loads return earlier, so they are not cached and
    // the next request tries the file again.
    auto& slot = cache().byPath[key];
    if (!slot) slot = shared;
    return AnimatorControllerAsset{name, slot};
}

std::optional<AnimatorControllerAsset> AnimatorControllerAsset::inlineFrom(const Json& data, std::string& error) {
    auto parsed = AnimatorController::fromJson(data, error);
    if (!parsed) return std::nullopt;
    return AnimatorControllerAsset{std::string(), std::make_shared<const AnimatorController>(std::move(*parsed))};
}

bool FieldTraits<AnimatorControllerAsset>::load(AnimatorControllerAsset& out, const Json& j, LoadContext& ctx) {
    std::string error;
    std::optional<AnimatorControllerAsset> made;
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (j.is_object()) {
        made = AnimatorControllerAsset::inlineFrom(j, error);
    } else if (j.is_string()) {
        World* world = ctx.resolveNowIn ? ctx.resolveNowIn : World::current();
        if (!world) {
            ctx.fail("animator controller files need a running world");
            return false;
        }
        made = AnimatorControllerAsset::load(world->scenes().contentRoot(), j.get<std::string>(), error);
    } else {
        ctx.fail("expected an animator controller (an object) or the name of one in animators/");
        return false;
    }
    if (!made) {
        ctx.fail(error);
        return false;
    }
    // Assigned only after success, so a failed load leaves the previous value in place.
    out = std::move(*made);
    return true;
}

std::string FieldTraits<AnimatorControllerAsset>::print(const AnimatorControllerAsset& v) {
    if (!v.controller) return "none";
    if (!v.name.empty()) return v.name;
    return "inline (" + std::to_string(v.controller->states().size()) + " states)";
}

}  // namespace engine
