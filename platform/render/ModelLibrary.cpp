/*
 * Loads model files on first request and keeps the results by name. A lookup goes through find,
 * which answers from the loaded or the failed names where it can and otherwise has read parse the
 * file into a fresh ModelData. That is stored only if the whole file passes, so a half-filled mesh
 * never reaches a caller. Both maps belong to one content root and are emptied when it changes.
 */
#include "platform/render/ModelLibrary.h"

#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace engine {
namespace {

bool plainWord(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

// Requires exactly count numbers; out must have room for that many consecutive floats. On failure,
// earlier elements may already be written.
bool readNumbers(const nlohmann::json& row, size_t count, float* out) {
    if (!row.is_array() || row.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!row[i].is_number()) return false;
        out[i] = row[i].get<float>();
    }
    return true;
}

}  // namespace

ModelLibrary& ModelLibrary::instance() {
    static ModelLibrary library;
    return library;
}

bool ModelLibrary::read(const std::filesystem::path& file, ModelData& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    // With exceptions turned off, malformed text yields a discarded value, tested next. The object
    // test matters too, since value() throws on other JSON types.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    // An absent key becomes null, which the list check below rejects.
    const auto& vertices = doc.value("vertices", nlohmann::json());
    const auto& palette = doc.value("palette", nlohmann::json());
    const auto& faces = doc.value("faces", nlohmann::json());
    if (!vertices.is_array() || !palette.is_array() || !faces.is_array() || faces.empty()) {
        error = "needs \"vertices\", \"palette\" and \"faces\" lists";
        return false;
    }
    std::vector<glm::vec3> points(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        // The slight excess over 0.5 leaves room for rounding in written coordinates.
        if (!readNumbers(vertices[i], 3, &points[i].x) || glm::any(glm::greaterThan(glm::abs(points[i]), glm::vec3(0.5001f)))) {
            error = "vertex " + std::to_string(i) + " is not three numbers inside the unit box";
            return false;
        }
    }
    std::vector<glm::vec4> colours(palette.size());
    for (size_t i = 0; i < palette.size(); ++i) {
        if (!readNumbers(palette[i], 4, &colours[i].x)) {
            error = "palette entry " + std::to_string(i) + " is not four numbers";
            return false;
        }
    }
    MeshData& mesh = out.mesh;
    mesh = {};
    for (size_t f = 0; f < faces.size(); ++f) {
        const auto& face = faces[f];
        bool ok = face.is_array() && face.size() == 4;
        size_t at[4] = {};
        for (size_t k = 0; ok && k < 4; ++k) {
            // Negative and fractional indices fail here, so the range check below only needs upper
            // bounds.
            ok = face[k].is_number_unsigned();
            if (ok) at[k] = face[k].get<size_t>();
        }
        ok = ok && at[0] < points.size() && at[1] < points.size() && at[2] < points.size() && at[3] < colours.size();
        if (!ok) {
            error = "face " + std::to_string(f) + " is not three vertex numbers and a palette number in range";
            return false;
        }
        const glm::vec3 a = points[at[0]], b = points[at[1]], c = points[at[2]];
        const glm::vec3 cross = glm::cross(b - a, c - a);
        // The cross product's length is twice the triangle's area: corners (0,0,0), (0.5,0,0),
        // (0,0.5,0) give 0.25. Skipping near-zero values also keeps the division below from
        // producing an invalid normal.
        const float area = glm::length(cross);
        if (area < 1e-12f) continue;  // a sliver shades nothing
        const glm::vec3 normal = cross / area;
        // Corners are not shared between faces, because each face needs its own normal and colour;
        // two faces always give six positions.
        for (const glm::vec3& p : {a, b, c}) {
            mesh.indices.push_back(static_cast<uint32_t>(mesh.positions.size()));
            mesh.positions.push_back(p);
            mesh.normals.push_back(normal);
            mesh.uvs.emplace_back(0.0f);
            mesh.colors.push_back(colours[at[3]]);
        }
    }
    // The bounds start inverted so that the first position pulls both in.
    out.low = glm::vec3(0.5f);
    out.high = glm::vec3(-0.5f);
    for (const auto& p : mesh.positions) {
        out.low = glm::min(out.low, p);
        out.high = glm::max(out.high, p);
    }
    return true;
}

const ModelData* ModelLibrary::find(std::string_view name) {
    World* world = World::current();
    const std::filesystem::path root = world ? world->scenes().contentRoot() : std::filesystem::path();
    if (root.native() != root_.native()) {  // another content root: its own models
        models_.clear();
        missing_.clear();
        root_ = root;
    }
    if (auto it = models_.find(name); it != models_.end()) return &it->second;
    // Tested before the name check, so a rejected name is also logged just once.
    if (missing_.count(name)) return nullptr;
    const std::string key(name);
    if (!plainWord(name)) {
        log::error("model '" + key + "': a model's name is a plain word (letters, digits, '-', '_')");
        missing_[key] = true;
        return nullptr;
    }
    const std::filesystem::path file = root_ / "models" / (key + ".json");
    ModelData data;
    std::string error;
    if (!read(file, data, error)) {
        log::error("model '" + key + "': " + file.string() + " " + error);
        missing_[key] = true;
        return nullptr;
    }
    // Map nodes stay put as others are added, so the returned pointer holds until a root change
    // clears the map.
    return &models_.emplace(key, std::move(data)).first->second;
}

}  // namespace engine
