/*
 * Builds the sprite table and hands out pixel data from it by name. Loading first fills the table
 * with shapes painted in memory, then adds one undecoded entry for each PNG under the content
 * root, so a file replaces a generated shape of the same name. Lookups pass through one private
 * step that reloads the table if the running world's content root has changed and decodes a file
 * on first use. The outcome, pixels or error text, stays in the entry until the next load.
 */
#include "platform/ui/SpriteLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include <stb_image.h>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace engine {
namespace {

struct Rgba {
    float r = 1, g = 1, b = 1;
};

// Coverage of a shape given in [-1, 1]² (x right, y up), 4×4 samples a pixel, with its colour
// at a point.
SpriteData paint(const std::string& name, int size, const std::function<bool(float, float)>& inside,
                 const std::function<Rgba(float, float)>& colour = nullptr) {
    SpriteData s;
    s.name = name;
    s.width = s.height = size;
    s.source = "generated";
    s.rgba.resize(static_cast<size_t>(size) * size * 4);
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4×4 grid inside the pixel. With size 4, the
                    // first sample of pixel 0 is at 0.125 / 4 * 2 - 1 = -0.9375.
                    const float x = ((px + (sx + 0.5f) / kSamples) / size) * 2.0f - 1.0f;
                    const float y = 1.0f - ((py + (sy + 0.5f) / kSamples) / size) * 2.0f;
                    hits += inside(x, y) ? 1 : 0;
                }
            const float cx = ((px + 0.5f) / size) * 2.0f - 1.0f, cy = 1.0f - ((py + 0.5f) / size) * 2.0f;
            // The colour is taken once, at the pixel's centre, and written even where coverage is
            // 0. Coverage goes into alpha alone, so edge pixels keep their full colour.
            const Rgba c = colour ? colour(cx, cy) : Rgba{};
            uint8_t* out = &s.rgba[(static_cast<size_t>(py) * size + px) * 4];
            out[0] = static_cast<uint8_t>(std::lround(c.r * 255));
            out[1] = static_cast<uint8_t>(std::lround(c.g * 255));
            out[2] = static_cast<uint8_t>(std::lround(c.b * 255));
            // 8 hits of 16 give 127.5, which lround takes to 128.
            out[3] = static_cast<uint8_t>(std::lround(255.0f * hits / (kSamples * kSamples)));
        }
    }
    return s;
}

// With corner 0.5, (0.9, 0) gives 0.16 against 0.25 and is inside; (0.9, 0.9) gives 0.32 and is
// outside.
bool roundedRect(float x, float y, float corner) {
    // Distance outside the inner rectangle must not exceed the corner radius.
    const float dx = std::max(std::fabs(x) - (1.0f - corner), 0.0f);
    const float dy = std::max(std::fabs(y) - (1.0f - corner), 0.0f);
    return dx * dx + dy * dy <= corner * corner;
}

// Each name here needs a branch in generate(); without one, load() would store an empty image
// under it.
const char* const kGenerated[] = {"solid", "rounded", "circle", "arrow", "coin", "pause", "heart"};

bool isPngName(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

}  // namespace

SpriteData SpriteLibrary::generate(std::string_view which) {
    const std::string name(which);
    if (name == "solid") return paint(name, 4, [](float, float) { return true; });
    if (name == "rounded") {
        SpriteData s = paint(name, 64, [](float x, float y) { return roundedRect(x, y, 0.5f); });
        // The corner radius 0.5 is a quarter of the 2-unit span, so 64 / 4 = 16 pixels. Change the
        // size or the radius and this must follow.
        s.border = 16;
        return s;
    }
    if (name == "circle") return paint(name, 64, [](float x, float y) { return x * x + y * y <= 1.0f; });
    if (name == "arrow")
        return paint(name, 64, [](float x, float y) {
            const bool shaft = x >= -0.8f && x <= 0.1f && std::fabs(y) <= 0.22f;
            // The head's half-height falls linearly from 0.6 at x = 0.1 to 0 at the tip, x = 0.85.
            const bool head = x >= 0.1f && x <= 0.85f && std::fabs(y) <= 0.6f * (0.85f - x) / 0.75f;
            return shaft || head;
        });
    if (name == "coin")
        return paint(
            name, 64, [](float x, float y) { return x * x + y * y <= 0.95f * 0.95f; },
            [](float x, float y) {
                const float r = std::sqrt(x * x + y * y);
                if (r > 0.78f) return Rgba{0.80f, 0.55f, 0.10f};            // rim
                if (r > 0.60f && r < 0.66f) return Rgba{0.85f, 0.62f, 0.12f};  // stamped ring
                return Rgba{1.0f, 0.82f, 0.20f};
            });
    if (name == "pause")
        return paint(name, 64, [](float x, float y) {
            return std::fabs(y) <= 0.75f && (std::fabs(x + 0.35f) <= 0.18f || std::fabs(x - 0.35f) <= 0.18f);
        });
    if (name == "heart")
        return paint(name, 64, [](float x, float y) {
            // The factor 1.15 shrinks the curve to fit the square and 0.1 shifts it down: its
            // lowest point, v = -1, lands at y = -1.1 / 1.15, about -0.96.
            const float u = x * 1.15f, v = y * 1.15f + 0.1f;
            const float a = u * u + v * v - 1.0f;
            return a * a * a - u * u * v * v * v <= 0.0f;
        });
    return {};
}

std::vector<std::string> SpriteLibrary::generatedNames() { return {std::begin(kGenerated), std::end(kGenerated)}; }

SpriteLibrary& SpriteLibrary::instance() {
    static SpriteLibrary library;
    return library;
}

void SpriteLibrary::load(const std::filesystem::path& contentRoot) {
    // This destroys the stored images, so pointers handed out by find() end here.
    entries_.clear();
    root_ = contentRoot;
    loaded_ = true;
    for (const char* name : kGenerated) entries_[name] = Entry{{}, generate(name), {}};
    if (contentRoot.empty()) return;
    std::error_code ec;
    const std::filesystem::path dir = contentRoot / "sprites";
    if (!std::filesystem::is_directory(dir, ec)) return;
    // Names come from the directory listing, so a scene can only name files that are there.
    for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
        if (!item.is_regular_file(ec) || !isPngName(item.path())) continue;
        const std::string name = item.path().stem().string();
        if (name.empty()) continue;
        entries_[name] = Entry{item.path(), std::nullopt, {}};
    }
}

// Without a current world the root counts as empty, which leaves just the generated sprites. Going
// from a world with a content root to none therefore also reloads.
void SpriteLibrary::ensureLoaded() {
    World* world = World::current();
    const std::filesystem::path root = world ? world->scenes().contentRoot() : std::filesystem::path();
    if (!loaded_ || root != root_) load(root);
}

SpriteLibrary::Entry* SpriteLibrary::entry(std::string_view name) {
    ensureLoaded();
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    // Generated entries already have data and failed files have an error, so neither is decoded
    // again.
    if (!e.data && e.error.empty()) {
        int w = 0, h = 0, channels = 0;
        // The final 4 makes stb_image deliver RGBA whatever the file holds, which the width ×
        // height × 4 copy below relies on.
        unsigned char* pixels = stbi_load(e.file.string().c_str(), &w, &h, &channels, 4);
        if (!pixels) {
            const char* why = stbi_failure_reason();
            e.error = e.file.string() + " does not decode as a PNG (" + (why ? why : "unknown reason") + ")";
            log::error("sprite '" + it->first + "': " + e.error);
        } else {
            SpriteData s;
            s.name = it->first;
            s.width = w;
            s.height = h;
            s.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
            s.source = e.file.string();
            stbi_image_free(pixels);
            e.data = std::move(s);
        }
    }
    return &e;
}

const SpriteData* SpriteLibrary::find(std::string_view name) {
    Entry* e = entry(name);
    // The pointer leads into the map's own entry; std::map nodes do not move when others are
    // added.
    return e && e->data ? &*e->data : nullptr;
}

// Names come out in the map's sorted order, including files not yet decoded or that failed to
// decode.
std::vector<std::string> SpriteLibrary::names() {
    ensureLoaded();
    std::vector<std::string> out;
    for (const auto& [name, e] : entries_) out.push_back(name);
    return out;
}

// Going through entry() decodes the file now, so a bad PNG shows up here and not at first drawing.
std::optional<std::string> SpriteLibrary::check(const std::string& name) {
    Entry* e = entry(name);
    if (!e) {
        std::string known;
        for (const auto& n : names()) known += (known.empty() ? "" : ", ") + n;
        return "unknown sprite '" + name + "' (known: " + known + ")";
    }
    if (!e->data) return "sprite '" + name + "': " + e->error;
    return std::nullopt;
}

}  // namespace engine
