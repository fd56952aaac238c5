// platform/render/Renderer.h — what every drawn thing has: an on/off switch and materials.
//
// The component's enabled flag is the renderer's: a disabled renderer (or one on a hidden
// object) is not drawn. The material list is replaced as a whole (a blinking target swaps
// between its normal and highlight lists); an empty list draws nothing. A renderer can be
// painted one colour over its materials, for itself alone (a burnt-out barrel turns black
// without blackening every barrel that shares its material).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    std::vector<MaterialName> materials;
    bool castShadows = true;
    // Drawn into the shadow maps only: a plain stand-in casting the shadow of a detailed look
    // (a building's box inside its modelled walls), so the view shades nothing it hides.
    bool shadowsOnly = false;
    bool overrideColor = false;
    Color color = Color::white();  // used instead of the materials' colours while overrideColor

    void setMaterials(std::vector<MaterialName> list) { materials = std::move(list); }
    // Paints this renderer `c`; clearColor() gives the materials their colours back.
    void setColor(const Color& c);
    void clearColor() { overrideColor = false; }

    bool isDrawn() const { return isActiveAndEnabled() && !materials.empty(); }
    // Material of a slot (nullptr out of range); the colour it is drawn with.
    const Material* material(size_t slot = 0) const;
    Color colorOf(size_t slot = 0) const { return colorWith(material(slot)); }
    // The colour drawn with material `m` (already looked up), the override colour winning.
    Color colorWith(const Material* m) const { return overrideColor ? color : m ? m->color : Color::white(); }
};
REFLECT(Renderer, FIELD(materials), FIELD(castShadows), FIELD(shadowsOnly), FIELD(overrideColor), FIELD(color))

}  // namespace engine
