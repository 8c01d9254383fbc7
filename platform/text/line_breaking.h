#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

// One line of laid-out text: code points [begin, end) of the source, without the spaces it
// ends on or the newline that ended it, and its width in pixels.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0;
    bool operator==(const LineSpan&) const = default;
};

// Ideographs, kana, hangul and the CJK punctuation and full-width forms: scripts that may
// break between any two characters.
bool isCjk(char32_t c);

// Breaks text into lines no wider than maxWidth. A newline always breaks. Latin text breaks
// after spaces (which hang at the line end and are not counted); CJK text breaks between any
// two characters, except before closing punctuation or after opening punctuation. A word
// wider than the whole line breaks between its characters. Every line holds at least one
// character, and the text always yields at least one (possibly empty) line.
std::vector<LineSpan> breakLines(std::u32string_view text, const std::function<float(char32_t)>& advance,
                                 float maxWidth);

}  // namespace platform
