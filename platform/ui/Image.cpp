/*
 * Works out what to draw for an image: its tinted colour, its sprite, and the rectangle cut to the
 * fill amount.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayout.h"

namespace engine {

void Image::setFillAmount(float amount) {
    // std::clamp would let NaN through into the rectangle's width.
    if (std::isnan(amount)) return;
    fill_ = std::clamp(amount, 0.0f, 1.0f);
}

Color Image::drawColor() const {
    for (const Selectable* s : gameObject().getComponents<Selectable>())
        if (s->enabled()) return color * s->tint();
    return color;
}

const SpriteData* Image::spriteData() const {
    return sprite.empty() ? nullptr : SpriteLibrary::instance().find(sprite.name);
}

ScreenRect Image::screenRect() const { return UiLayout::screenRect(gameObject()).value_or(ScreenRect{}); }

ScreenRect Image::filledRect() const {
    ScreenRect r = screenRect();
    // With fill 0.25, an image from x 100 to 300 ends at 150.
    r.max.x = r.min.x + r.width() * fill_;
    return r;
}

}  // namespace engine
