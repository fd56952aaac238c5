// platform/render/MaterialLibrary.h — every material of the game, by name.
//
// A built-in set is always there (plain colours and the few surfaces the city needs:
// "Default", "White", "Black", "Grey", "DarkGrey", "Red", "Green", "Blue", "Yellow", "Orange",
// "Glass", "Chrome", "Rubber", "Asphalt", "Grass", "Concrete", "Highlight", "Burnt").
// content/materials.json adds to it or redefines entries:
//   { "materials": { "CarPaintRed": { "color": "#C01010", "emissive": [0, 0, 0], "texture": "" } } }
// The file is read the first time a material is looked up for a content root (the running
// world's). A broken entry is reported with the file and the material's name and left out;
// the rest still loads.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Material.h"

namespace engine {

class MaterialLibrary {
public:
    static MaterialLibrary& instance();

    // Reads the materials of a content root (the built-in set plus its materials.json).
    // Returns false, with every problem in `errors`, when the file is broken.
    bool load(const std::filesystem::path& contentRoot, std::vector<std::string>* errors = nullptr);

    // nullptr for an unknown name. Loads the running world's content root first if needed.
    const Material* find(std::string_view name);
    std::vector<std::string> names();

    // Error text for an unknown name (scene loading), nullopt for a known one.
    std::optional<std::string> check(const std::string& name);

private:
    void ensureLoaded();

    std::map<std::string, Material, std::less<>> materials_;
    std::filesystem::path root_;
    bool loaded_ = false;
    std::string fileProblem_;  // first error of the content's materials.json, if any
};

}  // namespace engine
