// level/Typewriter.h — the typewriter caption shared by every component that types an
// instruction: one 16-bit text unit at a time, 0.04 s of game time apart, with a key-click.
//
// The five owners (level director, HUD, player, traffic vehicle, walking character) differ only
// in what happens before the first character and in a start guard; `CaptionStyle` says which.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

struct CaptionStyle {
    // Shown before typing starts (the level director's instruction box).
    engine::Ref<engine::GameObject> showFirst;
    bool clearFirst = false;
    bool openingWait = true;  // wait 0.04 s before the first character
    // The owner's "already typing" flag: when set and already true the routine types nothing;
    // otherwise it is set true first. The owner clears it.
    bool* guard = nullptr;
};

inline constexpr float kSecondsPerCharacter = 0.04f;

// The caption routine: for each unit, restart the key-click on the target text's object, append
// the unit, wait 0.04 s. Runs on whatever component starts it.
engine::Routine typeCaption(engine::Ref<engine::Text> target, std::string instruction, CaptionStyle style);
