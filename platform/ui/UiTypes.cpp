/*
 * Adds eight widget component types to the shared TypeRegistry and installs the check that scene
 * data uses for sprite names.
 */
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"

namespace engine {

void registerUiTypes() {
    auto& registry = TypeRegistry::instance();
    registry.add<Button>();
    registry.add<Canvas>();
    registry.add<RectLayout>();
    registry.add<Text>();
    registry.add<Slider>();
    registry.add<Image>();
    registry.add<Joystick>();
    registry.add<KeyShortcut>();
    // The lambda fetches the library at each call, so installing the check does not itself touch
    // SpriteLibrary.
    SpriteName::validate = [](const std::string& name) { return SpriteLibrary::instance().check(name); };
}

}  // namespace engine
