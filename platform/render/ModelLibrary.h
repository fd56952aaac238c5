// platform/render/ModelLibrary.h — modelled meshes (a car's body, a bench), by name.
//
// A model is content/models/NAME.json, written by the content tools (tools/models/):
//   { "vertices": [[x, y, z], ...],            inside the unit box -0.5..0.5 on each axis
//     "palette":  [[r, g, b, paint], ...],     0..1; paint 1 takes the renderer's material
//     "faces":    [[a, b, c, colour], ...] }   counter-clockwise seen from outside
// A mesh renderer with the shape "Model" draws it scaled to its `size`, like a box. Faces are
// flat shaded. A colour's paint weight mixes its own colour (the shade baked in: glass, tyres,
// the darkening in a wheel arch) with the material's: 1 is the material's colour times the
// colour's grey, 0 the colour as it is.
// Names are plain words (letters, digits, '-', '_'): a name is never a path. A missing or
// broken file is reported once, with the file and what is wrong, and the model is left out.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/MeshData.h"

namespace engine {

struct ModelData {
    MeshData mesh;  // flat: three vertices a face, with its normal and colour (paint in w)
    Vec3 low{-0.5f}, high{0.5f};
};

class ModelLibrary {
public:
    static ModelLibrary& instance();
    // nullptr when the name is not a plain word or its file is missing or broken (logged once).
    // Reads from the running world's content root.
    const ModelData* find(std::string_view name);
    // Reads one model file; false with the reason in `error`.
    static bool read(const std::filesystem::path& file, ModelData& out, std::string& error);

private:
    std::map<std::string, ModelData, std::less<>> models_;
    std::map<std::string, bool, std::less<>> missing_;
    std::filesystem::path root_;
};

}  // namespace engine
