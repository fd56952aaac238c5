// platform/ui/SpriteLibrary.h — every image the HUD draws, by name.
//
// Generated ones are always there, white (tinted by the widget's colour) unless noted:
//   "solid"    a plain square
//   "rounded"  a rounded panel (16-pixel corners that keep their size when stretched)
//   "circle"   a disc
//   "arrow"    an arrow pointing right
//   "coin"     a gold coin, in its own colours
//   "pause"    two bars
//   "heart"    a heart
// PNG files in content/sprites/ add to them by file name without ".png" ("logo.png" is
// "logo"), or replace a generated one of the same name. A PNG is decoded the first time it is
// used; a scene naming a sprite that is unknown, or whose file does not decode, fails to load.
// The presenter reads the pixels with find().
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/ui/SpriteData.h"

namespace engine {

struct SpriteTag;
// A sprite by name, checked against the library when a scene loads.
using SpriteName = NamedAsset<SpriteTag>;

class SpriteLibrary {
public:
    static SpriteLibrary& instance();

    // The generated sprites plus the PNG files of contentRoot/sprites (not yet decoded).
    void load(const std::filesystem::path& contentRoot);

    // nullptr when unknown or when its file does not decode (the reason is logged once).
    // Loads the running world's content root first if needed. Pointers stay valid until the
    // content root changes.
    const SpriteData* find(std::string_view name);
    std::vector<std::string> names();

    // Error text for an unknown or unreadable sprite (scene loading), nullopt when usable.
    std::optional<std::string> check(const std::string& name);

    // The generated images, for tests and tools.
    static SpriteData generate(std::string_view name);
    static std::vector<std::string> generatedNames();

private:
    struct Entry {
        std::filesystem::path file;  // empty for generated sprites
        std::optional<SpriteData> data;
        std::string error;  // why the file does not decode
    };
    void ensureLoaded();
    Entry* entry(std::string_view name);

    std::map<std::string, Entry, std::less<>> entries_;
    std::filesystem::path root_;
    bool loaded_ = false;
};

}  // namespace engine
