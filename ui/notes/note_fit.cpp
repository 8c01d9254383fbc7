/*
 * Chooses the font size, line count and pane size of a note from its text and the screen. fitNote
 * derives the widest pane from the density, then measures the wrapped text at the body size and,
 * if that takes too many lines, again at the caption size. The pane is built from the last
 * measurement plus padding. Nothing is kept between calls.
 */
#include "ui/notes/note_fit.h"

#include <algorithm>
#include <string>

#include "platform/engine/screen.h"
#include "platform/text/line_breaking.h"
#include "platform/text/typesetter.h"
#include "platform/text/utf8.h"

namespace gesso {

namespace {

// An unknown density, zero or negative, falls back to the default, so no size in inches collapses
// to zero.
float densityOf(float dpi) { return dpi > 0 ? dpi : platform::kDefaultDpi; }

struct Measured {
    int lines = 1;
    float width = 0;
    float lineHeight = 0;
};

Measured measure(platform::Typesetter* typesetter, const std::u32string& text, float size, float maxWidth) {
    Measured m;
    std::vector<platform::LineSpan> spans;
    if (typesetter) {
        spans = typesetter->breakLines(text, size, maxWidth);
        m.lineHeight = typesetter->lineMetrics(platform::Typesetter::pixelSizeFor(size)).lineHeight;
    } else {
        // Latin letters take about half their size, CJK characters their whole size.
        spans = platform::breakLines(
            text, [size](char32_t c) { return platform::isCjk(c) ? size : 0.55f * size; }, maxWidth);
    }
    // Covers both the estimate and a font that reports no line height: a size of 20 gives lines of
    // 25 pixels.
    if (m.lineHeight <= 0) m.lineHeight = 1.25f * size;
    // Empty text still counts as one line, which keeps the pane from losing its height.
    m.lines = std::max(1, static_cast<int>(spans.size()));
    for (const platform::LineSpan& s : spans) m.width = std::max(m.width, s.width);
    return m;
}

}  // namespace

float bodyTextPixels(float dpi) { return std::max(kSmallestTextPixels, kBodyTextInches * densityOf(dpi)); }
float captionTextPixels(float dpi) { return std::max(kSmallestTextPixels, kCaptionTextInches * densityOf(dpi)); }

float noteMaxWidth(float dpi, float screenWidth) {
    // At 96 dpi the margin is 12 pixels, since 0.12 inch is only 11.52. A screen 1000 pixels wide
    // then allows min(976, 624) = 624, and one of 400 allows 376.
    const float margin = std::max(12.0f, 0.12f * densityOf(dpi));
    return std::max(1.0f, std::min(screenWidth - 2 * margin, 6.5f * densityOf(dpi)));
}

NoteFit fitNote(platform::Typesetter* typesetter, std::string_view text, float dpi, float screenWidth, float minWidth) {
    const std::u32string decoded = platform::decodeUtf8(text);
    const float maxWidth = noteMaxWidth(dpi, screenWidth);
    NoteFit fit;
    Measured m;
    // The caption size comes last, so its measurement stands however many lines it takes.
    for (float size : {bodyTextPixels(dpi), captionTextPixels(dpi)}) {
        fit.fontSize = size;
        fit.padding = 0.75f * size;
        m = measure(typesetter, decoded, size, maxWidth - 2 * fit.padding);
        if (m.lines <= kBodyLinesBeforeShrinking) break;
    }
    fit.lines = m.lines;
    fit.textSize = {m.width, m.lineHeight * static_cast<float>(m.lines)};
    // std::clamp needs its lower bound not above the upper one, hence the minimum width is itself
    // capped at maxWidth on narrow screens.
    const float width = std::clamp(m.width + 2 * fit.padding, std::min(minWidth, maxWidth), maxWidth);
    fit.panelSize = {width, fit.textSize.y + 1.2f * fit.padding};
    return fit;
}

}  // namespace gesso
