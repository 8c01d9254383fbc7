#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Stands in for every byte sequence that is not valid UTF-8.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes UTF-8 into code points. Each maximal ill-formed subsequence (a stray continuation
// byte, a truncated sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one
// U+FFFD, and decoding goes on at the byte that broke the sequence, so one bad byte never eats
// the valid text after it.
std::u32string decodeUtf8(std::string_view text);

// Appends the UTF-8 form of a code point; invalid code points are written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);
std::string encodeUtf8(std::u32string_view codePoints);

}  // namespace platform
