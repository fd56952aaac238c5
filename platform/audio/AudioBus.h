// platform/audio/AudioBus.h — the groups every sound is mixed in, each with its own volume.
//
// Effects: impacts, blasts, weapons, horns, doors, footsteps; Engine: motors and tyres;
// Ambience: the city's bed and the wind; Music: menu themes and driving loops (ducked under
// the result jingles); Interface: clicks, coins and jingles.
#pragma once

#include "platform/core/Reflect.h"

namespace engine {

enum class AudioBus { Effects = 0, Engine = 1, Ambience = 2, Music = 3, Interface = 4 };
inline constexpr int kAudioBusCount = 5;

}  // namespace engine

ENGINE_ENUM(engine::AudioBus, {"Effects", 0}, {"Engine", 1}, {"Ambience", 2}, {"Music", 3}, {"Interface", 4})
