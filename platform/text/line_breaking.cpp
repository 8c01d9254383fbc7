#include "platform/text/line_breaking.h"

#include <algorithm>

namespace platform {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters that must not begin a line (closing marks) or end one (opening marks).
bool noBreakBefore(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U",.;:!?)]}%\u00B7\u2019\u201D\u2026\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015"
        U"\u30FB\u30FC\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool noBreakAfter(char32_t c) {
    static constexpr std::u32string_view kOpening =
        U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\uFF08\uFF3B\uFF5B";
    return kOpening.find(c) != std::u32string_view::npos;
}

}  // namespace

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

std::vector<LineSpan> breakLines(std::u32string_view text, const std::function<float(char32_t)>& advance,
                                 float maxWidth) {
    const std::size_t n = text.size();
    // prefix[k] = width of text[0, k); any span's width is a difference.
    std::vector<float> prefix(n + 1, 0.0f);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + (text[i] == U'\n' ? 0.0f : advance(text[i]));

    std::vector<LineSpan> lines;
    const auto emit = [&](std::size_t begin, std::size_t end) {
        std::size_t trimmed = end;
        while (trimmed > begin && isSpace(text[trimmed - 1])) --trimmed;
        lines.push_back(LineSpan{begin, trimmed, prefix[trimmed] - prefix[begin]});
    };

    std::size_t start = 0;
    std::size_t lastBreak = 0;  // where the next line may start; <= start means none yet
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            emit(start, i);
            start = lastBreak = i + 1;
            continue;
        }
        if (isSpace(c)) {
            // Spaces hang past the edge instead of forcing a break.
            lastBreak = i + 1;
            continue;
        }
        if (i > start) {
            const char32_t prev = text[i - 1];
            if ((isCjk(c) || isCjk(prev)) && !isSpace(prev) && !noBreakBefore(c) && !noBreakAfter(prev)) lastBreak = i;
        }
        while (i > start && prefix[i + 1] - prefix[start] > maxWidth) {
            if (lastBreak > start && lastBreak <= i) {
                emit(start, lastBreak);
                start = lastBreak;
            } else {
                // Nothing to break at: split the word before this character.
                emit(start, i);
                start = lastBreak = i;
            }
        }
    }
    emit(start, n);
    return lines;
}

}  // namespace platform
