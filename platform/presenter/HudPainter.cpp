/*
 * Draws one frame of the interface into ImGui's draw lists. paint() walks the drawables UiSystem
 * hands it and puts pictures and labels on the background list; adverts and then the save notice
 * go on the foreground list, above them. Pictures other than the plain shapes become GL textures
 * on first use and stay in textures_ by sprite name until release(), which has to run while the GL
 * context still exists.
 */
#include "platform/presenter/HudPainter.h"

#include "platform/presenter/GlApi.h"
#include <imgui.h>

#include <algorithm>

#include "platform/ads/AdsSdk.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace engine {
namespace {

// Clamps each channel to 0..1 and rounds to the nearest byte: 0.5 gives 0.5 * 255 + 0.5 = 128, and
// 1.7 gives 255. Without the clamp an over-bright tint would spill into the neighbouring channel's
// bits.
ImU32 colorOf(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Relies on the order of TextAlignment's values: three per row, from the upper left. Value 5 gives
// column 2 and row 1, the right edge at middle height. Text larger than its rectangle overflows
// equally on both sides when centred.
ImVec2 alignedPosition(const ScreenRect& r, ImVec2 size, TextAlignment a) {
    const int column = static_cast<int>(a) % 3;  // left, centre, right
    const int row = static_cast<int>(a) / 3;     // upper, middle, lower
    const float x = column == 0 ? r.min.x : column == 1 ? (r.min.x + r.max.x - size.x) * 0.5f : r.max.x - size.x;
    const float y = row == 0 ? r.min.y : row == 1 ? (r.min.y + r.max.y - size.y) * 0.5f : r.max.y - size.y;
    return {x, y};
}

}  // namespace

// Makes no GL call, so the textures go back to GL only through release().
HudPainter::~HudPainter() = default;

void HudPainter::release() {
    for (auto& [name, texture] : textures_) glDeleteTextures(1, &texture);
    textures_.clear();
}

// Gives the GL texture of a sprite, uploading it on first use, or 0 when the library has no such
// sprite or its size is empty. The pixels must be tightly packed RGBA bytes, width * height * 4 of
// them.
unsigned HudPainter::textureFor(const std::string& sprite) {
    if (auto it = textures_.find(sprite); it != textures_.end()) return it->second;
    const SpriteData* data = SpriteLibrary::instance().find(sprite);
    unsigned texture = 0;
    if (data && data->width > 0 && data->height > 0) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     data->rgba.data());
        // No mipmaps are uploaded, and GL's default minifying filter expects them; without this
        // line the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // A failed lookup is remembered as 0 too, so a missing sprite is not searched for each frame.
    // It is tried again only after release() empties the map; glDeleteTextures ignores the zeros.
    textures_[sprite] = texture;
    return texture;
}

void HudPainter::paintAdverts(World& world) {
    const AdsSdk* ads = AdsSdk::find(world);
    if (!ads) return;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Centres one line of text in a rectangle, measured at the size it is drawn in. It captures
    // the draw list and font by reference, so it is for use within this call.
    auto label = [&](const AdRect& r, const char* text, float size) {
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text);
        draw->AddText(font, size, ImVec2(r.x + (r.width - extent.x) * 0.5f, r.y + (r.height - extent.y) * 0.5f),
                      IM_COL32(255, 255, 255, 255), text);
    };
    for (const AdsSdk::View& v : ads->views()) {
        if (!v.visible || !v.loaded) continue;
        const AdRect r = AdsSdk::screenRect(v, w, h);
        draw->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), IM_COL32(255, 143, 0, 235), 6.0f);
        label(r, v.format == AdFormat::Banner ? "Advert" : "Advert (medium rectangle)", 22.0f * AdsSdk::unitScale(w, h));
    }
    // Added after the views, so the nearly opaque sheet covers them; the close control comes last
    // and lies on top of the sheet.
    if (auto full = ads->fullscreen()) {
        draw->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(20, 20, 30, 245));
        label({0, 0, w, h}, full->format == AdFormat::Rewarded ? "Rewarded video" : "Advertisement", 48.0f);
        if (full->closeControlShown) {
            const AdRect c = AdsSdk::closeControlRect(w, h);
            draw->AddRectFilled(ImVec2(c.x, c.y), ImVec2(c.x + c.width, c.y + c.height), IM_COL32(90, 90, 90, 255), 8.0f);
            label(c, "X", 32.0f);
        }
    }
}

void HudPainter::paintSaveNotice(World& world) {
    const PrefStore* store = PrefStore::current();
    if (!store || store->savesProgress()) return;
    const double now = world.clock().unscaledTime;
    // A negative noticeSince_ means the notice has not been shown yet. The time is set once and
    // not reset, so a notice first painted at 3.0 is drawn until 11.0 and does not come back from
    // this painter.
    if (noticeSince_ < 0.0) noticeSince_ = now;
    if (now - noticeSince_ > kSaveNoticeSeconds) return;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float scale = AdsSdk::unitScale(w, h);
    const float size = 24.0f * scale, pad = 14.0f * scale, wrap = w * 0.55f;
    // Measured with the same size and wrap width as the AddText below; if the two differed, the
    // panel would not fit its text.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, PrefStore::kNotSavedNotice);
    // Under the banner's place at the top centre, clear of the HUD's corners.
    const ImVec2 a((w - extent.x) * 0.5f - pad, 80.0f * scale), b(a.x + extent.x + 2 * pad, a.y + extent.y + 2 * pad);
    draw->AddRectFilled(a, b, IM_COL32(30, 30, 40, 230), 10.0f * scale);
    draw->AddText(font, size, ImVec2(a.x + pad, a.y + pad), IM_COL32(255, 220, 120, 255), PrefStore::kNotSavedNotice,
                  nullptr, wrap);
}

void HudPainter::paint(World& world) {
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    for (const UiSystem::Drawn& d : UiSystem::drawList(world)) {
        GameObject& o = *d.object;
        if (const Image* image = o.getComponent<Image>(); image && image->isDrawn()) {
            Color tint = image->drawColor();
            // A control's tint multiplies the picture's colour channel by channel: a tint of 0.8
            // on a red of 0.5 gives 0.4.
            if (const Selectable* control = o.getComponent<Selectable>()) {
                const Color t = control->tint();
                tint = {tint.r * t.r, tint.g * t.g, tint.b * t.b, tint.a * t.a};
            }
            const ScreenRect r = image->filledRect();
            const ImVec2 a(r.min.x, r.min.y), b(r.max.x, r.max.y);
            const std::string sprite = image->sprite.name;
            // An empty fill bar has no area and is skipped, which also saves loading its texture.
            if (r.width() > 0 && r.height() > 0) {
                if (sprite.empty() || sprite == "solid") {
                    draw->AddRectFilled(a, b, colorOf(tint));
                } else if (sprite == "rounded") {
                    // The corner radius is a quarter of the shorter side: 10 pixels for a 200 by
                    // 40 panel.
                    draw->AddRectFilled(a, b, colorOf(tint), std::min(r.width(), r.height()) * 0.25f);
                } else if (sprite == "circle") {
                    draw->AddCircleFilled(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f),
                                          std::min(r.width(), r.height()) * 0.5f, colorOf(tint), 48);
                } else if (const unsigned texture = textureFor(sprite)) {
                    // A partly filled image shows the matching part of its picture.
                    const ScreenRect full = image->screenRect();
                    // Cuts the picture instead of squeezing it: 50 pixels filled of 200 gives u =
                    // 0.25, the left quarter of the texture.
                    const float u = full.width() > 0 ? r.width() / full.width() : 1.0f;
                    draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), a, b, ImVec2(0, 0),
                                   ImVec2(u, 1), colorOf(tint));
                }
            }
        }
        // Comes after the image of the same object, so a button's label lies on its panel.
        if (const Text* label = o.getComponent<Text>(); label && label->isDrawn()) {
            const std::string value = label->displayText();
            if (!value.empty()) {
                const float size = label->pixelFontSize();
                // ImGui takes a wrap width of 0 as no wrapping, so a rectangle without width still
                // gets one pixel.
                const float wrap = std::max(d.rect.width(), 1.0f);
                const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, value.c_str());
                const ImVec2 at = alignedPosition(d.rect, extent, label->alignment);
                draw->AddText(font, size, at, colorOf(label->color), value.c_str(), nullptr, wrap);
            }
        }
    }
    paintAdverts(world);
    // Shares the foreground list with the adverts, so being called last puts the notice above
    // them.
    paintSaveNotice(world);
}

}  // namespace engine
