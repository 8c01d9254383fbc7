/*
 * Checks where text is broken into lines for a given width, with a fixed 10 px per character so
 * that the expected breaks can be counted by hand. The table cases go through a helper that
 * decodes the text, breaks it and encodes each line again, so they compare readable strings. The
 * last test looks at the spans themselves, because the strings do not show the widths.
 */
#include "platform/text/line_breaking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace platform {
namespace {

// Every character 10 px wide, so widths in the table read as character counts.
std::vector<std::string> breakAt(const std::string& utf8, float width) {
    const std::u32string text = decodeUtf8(utf8);
    std::vector<std::string> out;
    // Spans count code points of the decoded text, not bytes, so the cut is made on the decoded
    // string and each piece encoded afterwards.
    for (const LineSpan& line : breakLines(
             text, [](char32_t) { return 10.0f; }, width))
        out.push_back(encodeUtf8(std::u32string_view(text).substr(line.begin, line.end - line.begin)));
    return out;
}

struct BreakCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

class LineBreakingTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakingTest, BreaksWhereExpected) {
    EXPECT_EQ(breakAt(GetParam().text, GetParam().width), GetParam().lines);
}

// An opening bracket may not end a line: 30 px would hold "文件「", but the bracket moves down to its
// text. "Blend" leaves the first line whole, then splits because its 50 px exceed 40. A line takes
// at least one character, however narrow the box, and empty text still gives one empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakingTest,
    ::testing::Values(BreakCase{"fits", "hello world", 200, {"hello world"}},
                      BreakCase{"at_space", "hello world", 80, {"hello", "world"}},
                      // Trailing spaces hang past the edge: "hello " is 60 wide but fits a 50 line.
                      BreakCase{"hanging_space", "hello world", 50, {"hello", "world"}},
                      BreakCase{"several_words", "aa bb cc dd", 50, {"aa bb", "cc dd"}},
                      BreakCase{"long_word_split", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
                      BreakCase{"newline", "ab\ncd", 200, {"ab", "cd"}},
                      BreakCase{"trailing_newline", "ab\n", 200, {"ab", ""}}, BreakCase{"empty", "", 100, {""}},
                      BreakCase{"cjk_any_two", "画笔设置颜色", 40, {"画笔设置", "颜色"}},
                      BreakCase{"cjk_then_latin", "混合Blend", 40, {"混合", "Blen", "d"}},
                      // The full stop may not start a line; the last character before it moves down with it.
                      BreakCase{"cjk_closing_punctuation", "保存成功。", 40, {"保存成", "功。"}},
                      BreakCase{"cjk_opening_punctuation", "文件「图」", 30, {"文件", "「图」"}},
                      BreakCase{"narrower_than_a_character", "中文", 5, {"中", "文"}}),
    [](const ::testing::TestParamInfo<BreakCase>& c) { return std::string(c.param.name); });

TEST(LineBreaking, WidthsExcludeHangingSpaces) {
    const std::u32string text = U"ab   cd";
    const auto lines = breakLines(
        text, [](char32_t) { return 10.0f; }, 40);
    ASSERT_EQ(lines.size(), 2u);
    // The three spaces at 2 to 4 belong to neither line, so a line need not begin where the one
    // before it ended.
    EXPECT_EQ(lines[0], (LineSpan{0, 2, 20}));
    EXPECT_EQ(lines[1], (LineSpan{5, 7, 20}));
}

}  // namespace
}  // namespace platform
