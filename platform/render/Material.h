// platform/render/Material.h — how a surface looks: colour, glow and an optional image.
//
// Materials are shared assets named in scene data ("materials": ["CarPaintRed", "Glass"]);
// the material library holds them (see MaterialLibrary.h).
#pragma once

#include <string>

#include "platform/core/Reflect.h"
#include "platform/render/Color.h"

namespace engine {

struct Material {
    Color color = Color::white();
    Color emissive = Color::black();  // added light; black = no glow
    std::string texture;              // image name among the sprites; empty = plain colour

    friend bool operator==(const Material&, const Material&) = default;
};
REFLECT(Material, FIELD(color), FIELD(emissive), FIELD(texture))

struct MaterialTag;
// A material by name, checked against the library when a scene loads.
using MaterialName = NamedAsset<MaterialTag>;

}  // namespace engine
