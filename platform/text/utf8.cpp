/*
 * Converts between UTF-8 bytes and code points, replacing whatever is invalid in either direction
 * with U+FFFD. Decoding checks each sequence against its lead byte's rules as it collects six bits
 * per continuation byte. Encoding appends one code point at a time, so the result is well-formed
 * whatever the input.
 */
#include "platform/text/utf8.h"

#include <cstdint>

namespace platform {

namespace {

bool isContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Every code point uses up at least one byte, so this is room enough.
    out.reserve(text.size());
    // char may be signed; the cast keeps bytes from 0x80 up from comparing as negative.
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t lead = byteAt(i);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and values past U+10FFFF (the well-formed table of the Unicode standard).
        int length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            // E0 followed by less than A0 would encode a value below 0x800, and ED followed by
            // more than 9F a surrogate.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Reached by stray continuation bytes, by C0 and C1, which could only start overlong
            // forms, and by F5 and above.
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool good = true;
        for (int k = 1; k < length; ++k, ++j) {
            if (j >= text.size()) {
                good = false;
                break;
            }
            const std::uint8_t b = byteAt(j);
            const bool inRange = k == 1 ? (b >= low && b <= high) : isContinuation(b);
            if (!inRange) {
                good = false;
                break;
            }
            // E4 B8 AD builds up as 0x4, 0x138, 0x4E2D.
            value = (value << 6) | (b & 0x3F);
        }
        out.push_back(good ? value : kReplacementCharacter);
        // j is at the first byte not consumed, so E4 B8 41 gives U+FFFD and then 'A'. It is at
        // least i + 1, so the loop always advances.
        i = j;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so an invalid value takes the three-byte branch.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view codePoints) {
    std::string out;
    // A lower bound only: non-ASCII code points take two to four bytes and may make the string
    // grow.
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) appendUtf8(out, cp);
    return out;
}

}  // namespace platform
