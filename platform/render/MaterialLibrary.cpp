/*
 * Holds one shared map of materials, filled from a built-in table and then from the content root's
 * materials.json. Lookups go through `ensureLoaded`, which reloads when the running world's
 * content root differs from the one last loaded. `check` turns a failed lookup into an error text
 * and adds the file's first problem, since a broken file is often why a name is unknown.
 */
#include "platform/render/MaterialLibrary.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// The transparent comparator `std::less<>` lets `find` search with a string_view without building
// a string.
std::map<std::string, Material, std::less<>> builtIn() {
    auto plain = [](Color c) { return Material{c, Color::black(), ""}; };
    return {
        {"Default", plain(Color::grey(0.8f))},
        {"White", plain(Color::white())},
        {"Black", plain(Color::black())},
        {"Grey", plain(Color::grey(0.5f))},
        {"DarkGrey", plain(Color::grey(0.2f))},
        {"Red", plain({0.85f, 0.1f, 0.1f, 1})},
        {"Green", plain({0.1f, 0.7f, 0.2f, 1})},
        {"Blue", plain({0.1f, 0.3f, 0.9f, 1})},
        {"Yellow", plain({0.95f, 0.85f, 0.1f, 1})},
        {"Orange", plain({1.0f, 0.55f, 0.1f, 1})},
        {"Glass", plain({0.6f, 0.8f, 0.95f, 0.35f})},
        {"Chrome", plain(Color::grey(0.9f))},
        {"Rubber", plain(Color::grey(0.08f))},
        {"Asphalt", plain(Color::grey(0.25f))},
        {"Grass", plain({0.25f, 0.55f, 0.2f, 1})},
        {"Concrete", plain(Color::grey(0.65f))},
        // The blink colour of mission targets and pick-ups: glows in the dark.
        {"Highlight", Material{{1.0f, 0.9f, 0.2f, 1}, {0.8f, 0.6f, 0.0f, 1}, ""}},
        // A wreck after an explosion.
        {"Burnt", plain({0.12f, 0.1f, 0.09f, 1})},
    };
}

}  // namespace

MaterialLibrary& MaterialLibrary::instance() {
    static MaterialLibrary library;
    return library;
}

bool MaterialLibrary::load(const std::filesystem::path& contentRoot, std::vector<std::string>* errors) {
    // Starting again from the built-in set drops entries of the previous root, and pointers handed
    // out by `find` end with them. The root and the loaded flag are set before reading, so a
    // broken file is not read again on every lookup.
    materials_ = builtIn();
    root_ = contentRoot;
    loaded_ = true;
    fileProblem_.clear();
    if (contentRoot.empty()) return true;
    const std::filesystem::path file = contentRoot / "materials.json";
    std::error_code ec;
    // A missing file is no error: the built-in set stands alone. The error_code overload keeps a
    // failing file system query from throwing.
    if (!std::filesystem::exists(file, ec)) return true;

    std::vector<std::string> problems;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The scenes' parser: a syntax error or a number out of range is named with its line.
    Json doc = SceneManager::parseText(text.str(), file.string(), problems).value_or(Json());
    // After a syntax error `doc` is null; without this branch it would also be reported as having
    // the wrong shape.
    if (!problems.empty()) {
        // reported as it is
    } else if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_object()) {
        problems.push_back(file.string() + ": expected { \"materials\": { NAME: { color, emissive, texture } } }");
    } else {
        for (auto it = doc["materials"].begin(); it != doc["materials"].end(); ++it) {
            // Starts from the defaults of Material, not from a built-in entry of the same name, so
            // redefining "Glass" does not inherit its colour.
            Material m;
            LoadContext ctx;
            ctx.file = file.string();
            ctx.objectPath = "materials";
            ctx.where = it.key();
            ctx.errors = &problems;
            const size_t before = problems.size();
            if (it.key().empty()) {
                problems.push_back(file.string() + ": a material needs a name");
                continue;
            }
            // The problem count is compared as well, so an entry that reported an error is left
            // out even if `load` returned true.
            if (FieldTraits<Material>::load(m, it.value(), ctx) && problems.size() == before) materials_[it.key()] = m;
        }
    }
    for (const auto& p : problems) log::error(p);
    if (!problems.empty()) fileProblem_ = problems.front();
    // Appends, so errors the caller has already gathered stay.
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
    return problems.empty();
}

void MaterialLibrary::ensureLoaded() {
    // Every drawn renderer looks its materials up each frame: compare the root's text in place
    // (no copy, no path parsing).
    static const std::filesystem::path none;
    World* world = World::current();
    const std::filesystem::path& root = world ? world->scenes().contentRoot() : none;
    // Without a running world the root is empty, and `load` then stops at the built-in set.
    if (!loaded_ || root.native() != root_.native()) load(root);
}

const Material* MaterialLibrary::find(std::string_view name) {
    ensureLoaded();
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

std::vector<std::string> MaterialLibrary::names() {
    ensureLoaded();
    std::vector<std::string> out;
    for (const auto& [name, m] : materials_) out.push_back(name);
    return out;
}

std::optional<std::string> MaterialLibrary::check(const std::string& name) {
    // The lookup comes first because it may trigger the load that sets `fileProblem_`.
    if (find(name)) return std::nullopt;
    std::string text = "unknown material '" + name + "'";
    if (!fileProblem_.empty()) text += " (materials.json has errors: " + fileProblem_ + ")";
    return text;
}

}  // namespace engine
