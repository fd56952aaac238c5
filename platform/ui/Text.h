// platform/ui/Text.h — a text label.
//
// The text is kept as 16-bit units, the way captions are typed: appendUnit adds one unit, so
// a character outside the basic plane shows up in two steps (for one step the label ends in
// half a pair, which it keeps as it is and draws as U+FFFD). text()/setText() speak UTF-8 and
// carry lone surrogates through unchanged (see Utf16.h).
// The label's own enabled flag is separate from its object's shown flag: a disabled label
// is not drawn. fontSize is in reference pixels (scaled with the canvas).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace engine {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace engine

ENGINE_ENUM(engine::TextAlignment, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
            {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})

namespace engine {

class Text : public Component {
public:
    Color color = Color::white();
    int fontSize = 28;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // Labels let touches through to what is below them unless this is set.
    bool raycastTarget = false;

    std::string text() const;
    void setText(std::string utf8);
    const std::u16string& units() const { return units_; }
    void setUnits(std::u16string units) { units_ = std::move(units); }
    // One 16-bit unit (0..0xFFFF; anything else is refused with a warning).
    void appendUnit(int unit);
    void append(const std::string& utf8);
    void clear() { units_.clear(); }
    size_t length() const { return units_.size(); }

    // What the presenter draws: valid UTF-8.
    std::string displayText() const;
    bool isDrawn() const { return isActiveAndEnabled(); }
    // fontSize in screen pixels; fontSize itself when not below a canvas.
    float pixelFontSize() const;

private:
    std::u16string units_;
};
REFLECT(Text, PROPERTY(text, text, setText), FIELD(color), FIELD(fontSize), FIELD(alignment), FIELD(raycastTarget),
        OPERATION(appendUnit), OPERATION(append), OPERATION(clear))

}  // namespace engine
