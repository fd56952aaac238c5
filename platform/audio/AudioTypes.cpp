/*
 * Adds the audio types to the one shared registry and installs AudioClip's name check.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AmbientBed.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

void registerAudioTypes() {
    TypeRegistry::instance().add<AudioSource>();
    TypeRegistry::instance().add<AmbientBed>();
    // Assignment, so it replaces any check set earlier.
    AudioClip::validate = checkClipName;
}

}  // namespace engine
