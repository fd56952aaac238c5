// platform/audio/AudioTypes.h — the audio facility's scene types.
#pragma once

namespace engine {

// Registers AudioSource and checks clip names in scene files against the clip library.
void registerAudioTypes();

}  // namespace engine
