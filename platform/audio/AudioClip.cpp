/*
 * Resolves clip names through one library, built on the first call and then shared by all callers.
 */
#include "platform/audio/AudioClip.h"

namespace engine {

const ClipLibrary& clipLibrary() {
    static const ClipLibrary library;
    return library;
}

const ClipData* findClip(const AudioClip& clip) {
    if (clip.empty()) return nullptr;
    return clipLibrary().find(clip.name);
}

std::optional<std::string> checkClipName(const std::string& name) {
    if (clipLibrary().find(name)) return std::nullopt;
    std::string known;
    for (std::string_view n : clipLibrary().names()) known += (known.empty() ? "" : ", ") + std::string(n);
    // The name list is built only on failure, with a separator from the second name on.
    return "unknown audio clip \"" + name + "\" (one of: " + known + ")";
}

}  // namespace engine
