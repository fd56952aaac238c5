/*
 * Types a caption into a text widget as a coroutine, one UTF-16 unit per step, after the guard
 * check, box, clearing and wait that the style asks for.
 */
#include "level/Typewriter.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/Utf16.h"

engine::Routine typeCaption(engine::Ref<engine::Text> target, std::string instruction, CaptionStyle style) {
    if (style.guard) {
        if (*style.guard) co_return;
        *style.guard = true;
    }
    if (engine::GameObject* box = style.showFirst.get()) box->setActive(true);
    if (style.clearFirst) {
        if (engine::Text* text = target.get()) text->clear();
    }
    if (style.openingWait) co_await engine::WaitForSeconds(kSecondsPerCharacter);
    // A character outside the basic plane becomes two units, so it takes two steps and 0.08 s.
    const std::u16string units = engine::utf16::fromUtf8(instruction);
    for (char16_t unit : units) {
        engine::Text* text = target.get();
        if (!text) co_return;  // the widget went with its scene
        if (auto* click = text->gameObject().getComponent<engine::AudioSource>()) click->play();
        text->appendUnit(unit);
        co_await engine::WaitForSeconds(kSecondsPerCharacter);
    }
}
