/*
 * Paints a renderer one colour over its materials and resolves material slots by name through the
 * library.
 */
#include "platform/render/Renderer.h"

#include "platform/render/MaterialLibrary.h"

namespace engine {

void Renderer::setColor(const Color& c) {
    overrideColor = true;
    color = c;
}

const Material* Renderer::material(size_t slot) const {
    // With an empty list even slot 0 ends here.
    if (slot >= materials.size()) return nullptr;
    return MaterialLibrary::instance().find(materials[slot].name);
}

}  // namespace engine
