/*
 * Checks decoding of good and broken UTF-8 and encoding back. A table pairs byte strings with the
 * expected code points, mostly to fix how many replacement characters a broken sequence yields and
 * where decoding picks up again. The encoding test covers a round trip and values that are no
 * valid code points.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr char32_t R = kReplacementCharacter;

struct DecodeCase {
    const char* name;
    // A plain literal would end at the first zero byte, so the case with a NUL inside passes its
    // length of 3.
    std::string bytes;
    std::u32string expected;
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesOrReplaces) {
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected) << GetParam().name;
}

// A sequence cut short after a valid beginning gives one replacement: E4 B8 could still have
// become a character. Where the second byte is already impossible, each byte is replaced: E0 must
// be followed by A0 to BF, so E0 80 AF gives three, and F4 90 80 80, above 10FFFF, gives four.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8DecodeTest,
                         ::testing::Values(DecodeCase{"ascii", "abc", U"abc"},
                                           DecodeCase{"two_three_four_bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xA8",
                                                      U"\u00E9\u4E2D\U0001F3A8"},
                                           DecodeCase{"stray_continuation",
                                                      "a\x80"
                                                      "b",
                                                      {U'a', R, U'b'}},
                                           DecodeCase{"invalid_lead", "\xFF\xFEx", {R, R, U'x'}},
                                           DecodeCase{"truncated_at_end", "ab\xE4\xB8", {U'a', U'b', R}},
                                           // The byte that broke the sequence starts over, so the 'z' survives.
                                           DecodeCase{"truncated_before_ascii", "\xE4\xB8z", {R, U'z'}},
                                           DecodeCase{"truncated_before_valid", "\xE4\xE4\xB8\xAD", {R, U'\u4E2D'}},
                                           DecodeCase{"overlong_two_byte", "\xC0\xAF", {R, R}},
                                           DecodeCase{"overlong_three_byte", "\xE0\x80\xAF", {R, R, R}},
                                           DecodeCase{"surrogate", "\xED\xA0\x80", {R, R, R}},
                                           DecodeCase{"beyond_max", "\xF4\x90\x80\x80", {R, R, R, R}},
                                           DecodeCase{"max_code_point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
                                           DecodeCase{"nul_kept", std::string("a\0b", 3), std::u32string(U"a\0b", 3)}),
                         [](const ::testing::TestParamInfo<DecodeCase>& c) { return std::string(c.param.name); });

TEST(Utf8Encode, RoundTripsAndReplacesInvalidCodePoints) {
    const std::u32string text = U"x\u00E9\u4E2D\u6587\U0001F3A8";
    EXPECT_EQ(decodeUtf8(encodeUtf8(text)), text);
    // A lone surrogate and a value past 10FFFF each encode as EF BF BD, the three bytes of U+FFFD.
    EXPECT_EQ(encodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace platform
