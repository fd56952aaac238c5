/*
 * Converts between UTF-8 bytes and 16-bit units by passing each character through one char32_t
 * code point. fromUtf8 decodes a byte sequence and hands the result to putUnits; encode joins
 * surrogate pairs and hands the result to put, which writes the bytes. Both public encoders share
 * encode and differ only in its strict flag, which decides what becomes of a lone surrogate.
 */
#include "platform/ui/Utf16.h"

namespace engine::utf16 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Surrogates are not checked here: 0xD800 takes the three-byte branch and comes out as ED A0 80,
// which is how a lone half survives toUtf8.
void put(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void putUnits(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Taking off 0x10000 leaves 20 bits, ten for each half: 0x1F600 becomes 0xF600, which
        // gives 0xD83D and 0xDE00. The caller must keep c at or below 0x10FFFF.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

std::string encode(std::u16string_view units, bool strict) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (isHigh(u) && i + 1 < units.size() && isLow(units[i + 1])) {
            put(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // The low half went out with the high one, so it must not be read again as a lone
            // surrogate.
            ++i;
        } else if (isHigh(u) || isLow(u)) {
            put(out, strict ? kReplacement : u);
        } else {
            put(out, u);
        }
    }
    return out;
}

}  // namespace

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    // The bounds test comes first, so a sequence cut off by the end of the text fails here instead
    // of being read past it.
    auto cont = [&](size_t at) { return at < n && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c = kReplacement;
        // Unless a branch below matches, one byte is consumed and yields one U+FFFD; a text ending
        // in E2 82 gives two of them.
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b < 0xE0 && cont(i + 1)) {
            // Lead bytes C0 and C1 are refused above because they could only spell values below
            // 0x80, so this branch needs no overlong check.
            c = ((b & 0x1F) << 6) | (text[i + 1] & 0x3F);
            len = 2;
        } else if (b >= 0xE0 && b < 0xF0 && cont(i + 1) && cont(i + 2)) {
            c = ((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            len = 3;
            if (c < 0x800) c = kReplacement;  // overlong
            // Surrogates (lone or CESU-8 halves) are taken as the units they name.
        } else if (b >= 0xF0 && b < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            c = ((b & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
            len = 4;
            // An F0 lead can still spell a value below 0x10000, and F4 one above 0x10FFFF; the
            // four bytes then become a single U+FFFD.
            if (c < 0x10000 || c > 0x10FFFF) c = kReplacement;
        }
        putUnits(out, c);
        i += len;
    }
    return out;
}

std::string toUtf8(std::u16string_view units) { return encode(units, false); }
std::string toDisplayUtf8(std::u16string_view units) { return encode(units, true); }

}  // namespace engine::utf16
