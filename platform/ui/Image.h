// platform/ui/Image.h — a picture on the screen: a sprite (or a plain rectangle) in a colour,
// optionally filled only part of the way (loading and stat bars).
//
// fillAmount 0..1 (values outside are clamped) draws the left part of the image: 0.25 is the
// left quarter. A disabled image is not drawn and does not stop touches. An image with
// raycastTarget stops touches from reaching what is drawn below it (a panel over the HUD);
// a touch on it goes to the control it belongs to (its own object's or an ancestor's).
// Panels are plain objects with an image.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/SpriteLibrary.h"

namespace engine {

class Image : public Component {
public:
    SpriteName sprite;  // none = a plain rectangle
    Color color = Color::white();
    bool raycastTarget = true;

    float fillAmount() const { return fill_; }
    void setFillAmount(float amount);

    bool isDrawn() const { return isActiveAndEnabled(); }
    // The image's colour times the look of a control on the same object (pressed, disabled).
    Color drawColor() const;
    // nullptr for a plain rectangle or an unknown sprite.
    const SpriteData* spriteData() const;
    // The whole image and the part drawn (fillAmount of it, from the left); empty when not
    // below a canvas.
    ScreenRect screenRect() const;
    ScreenRect filledRect() const;

private:
    float fill_ = 1.0f;
};
REFLECT(Image, FIELD(sprite), FIELD(color), PROPERTY(fillAmount, fillAmount, setFillAmount), FIELD(raycastTarget))

}  // namespace engine
