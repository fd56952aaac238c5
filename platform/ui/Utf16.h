// platform/ui/Utf16.h — text as 16-bit units (how labels store it) and as UTF-8 (how code,
// scene files and the log hold it).
//
// Captions are typed one 16-bit unit at a time, so a label may for a moment hold half of a
// surrogate pair. Such a lone surrogate survives the round trip: toUtf8 writes it as its own
// three-byte sequence (the generalized UTF-8 that CESU-8 and WTF-8 use) and fromUtf8 reads
// that back, as it reads CESU-8 pairs. Bytes that are not UTF-8 at all read as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace engine::utf16 {

std::u16string fromUtf8(std::string_view text);
// Lone surrogates are kept (see above).
std::string toUtf8(std::u16string_view units);
// For drawing and other strict readers: valid UTF-8, a lone surrogate shows as U+FFFD.
std::string toDisplayUtf8(std::u16string_view units);

}  // namespace engine::utf16
