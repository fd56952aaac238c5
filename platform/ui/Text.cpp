/*
 * Holds label text as UTF-16 units and converts only at the edges, where UTF-8 comes in or goes
 * out.
 */
#include "platform/ui/Text.h"

#include "platform/core/Log.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Utf16.h"

namespace engine {

std::string Text::text() const { return utf16::toUtf8(units_); }

void Text::setText(std::string utf8) { units_ = utf16::fromUtf8(utf8); }

void Text::appendUnit(int unit) {
    // Checked before the cast, which would wrap: 65601 would otherwise append 65, an "A".
    if (unit < 0 || unit > 0xFFFF) {
        log::warn("Text on " + gameObject().path() + ": " + std::to_string(unit) + " is not a 16-bit text unit");
        return;
    }
    units_ += static_cast<char16_t>(unit);
}

void Text::append(const std::string& utf8) { units_ += utf16::fromUtf8(utf8); }

std::string Text::displayText() const { return utf16::toDisplayUtf8(units_); }

// Takes the vertical scale: size 28 at scale 1.5 gives 42.
float Text::pixelFontSize() const {
    const auto scale = UiLayout::pixelScale(gameObject());
    return static_cast<float>(fontSize) * (scale ? scale->y : 1.0f);
}

}  // namespace engine
