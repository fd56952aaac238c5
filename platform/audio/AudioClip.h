// platform/audio/AudioClip.h — a sound clip as designers name it in scene files ("coin", "horn").
//
// Clips are the synthesized clips of the ClipLibrary; a name the library does not have is
// refused when the scene loads (once registerAudioTypes() has run).
#pragma once

#include <optional>
#include <string>

#include "platform/audio/ClipLibrary.h"
#include "platform/core/Reflect.h"

namespace engine {

struct AudioClipTag {};
using AudioClip = NamedAsset<AudioClipTag>;

// The game's clips, synthesized on first use and shared by every world (read-only afterwards).
const ClipLibrary& clipLibrary();
// The samples behind a clip name; nullptr for an empty or unknown name.
const ClipData* findClip(const AudioClip& clip);
// An error text for a name the library does not have, listing the names it has.
std::optional<std::string> checkClipName(const std::string& name);

}  // namespace engine
