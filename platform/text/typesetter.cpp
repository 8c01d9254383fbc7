/*
 * Turns UTF-8 text into positioned glyph quads, and answers width, caret and line-break questions
 * with the same advances. Text is decoded to code points, each is given a face, and its glyph is
 * rasterised into the atlas on first use. Measuring and layout share that glyph path, so the
 * widths used to break lines match how far the pen moves when quads are placed. Sizes are rounded
 * to whole pixels first, which keeps the set of cached glyphs small.
 */
#include "platform/text/typesetter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/text/utf8.h"

namespace platform {

namespace {

// Characters with no picture of their own: they take part in layout only.
bool isInvisible(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

constexpr int kTabSpaces = 4;

}  // namespace

Typesetter::Typesetter(std::vector<FontFace> faces) : m_faces(std::move(faces)) {}

// Only the Latin lookup can fail here; a missing Chinese face leaves the optional empty and
// creation goes on with one face.
Result<Typesetter> Typesetter::createFromSystem() {
    auto latin = locateFont(FontQuery{"sans-serif", "en", U'A'});
    if (!latin) {
        logError("text: no Latin font: ", latin.message());
        return latin.error();
    }
    std::optional<FontLocation> cjk;
    auto found = locateFont(FontQuery{"sans-serif", "zh-cn", U'\u4E2D'});
    if (found) {
        cjk = *found;
    } else {
        logWarning("text: no Chinese font, Chinese text will show as boxes: ", found.message());
    }
    return create(*latin, cjk);
}

Result<Typesetter> Typesetter::create(const FontLocation& latin, const std::optional<FontLocation>& cjk) {
    std::vector<FontFace> faces;
    auto latinFace = FontFace::open(latin);
    if (!latinFace) {
        logError("text: ", latinFace.message());
        return latinFace.error();
    }
    // The order matters: slot 0 must be the Latin face, because faceFor falls back to it and
    // lineMetrics reads it.
    faces.push_back(std::move(*latinFace));
    if (cjk) {
        auto cjkFace = FontFace::open(*cjk);
        if (!cjkFace) {
            logError("text: ", cjkFace.message());
            return cjkFace.error();
        }
        faces.push_back(std::move(*cjkFace));
    }
    logDebug("text: fonts ", faces.front().path(), cjk ? " + " + cjk->path : std::string());
    return Typesetter(std::move(faces));
}

int Typesetter::pixelSizeFor(float size) {
    // Written as a negation so that NaN is caught as well as zero and negative sizes. Otherwise
    // 12.4 gives 12, 0.3 rounds to 0 and is raised to 1, and 5000 is capped at 1024.
    if (!(size > 0)) return 1;
    return std::clamp(static_cast<int>(std::lround(size)), 1, 1024);
}

int Typesetter::faceFor(char32_t codePoint) const {
    for (std::size_t i = 0; i < m_faces.size(); ++i)
        if (m_faces[i].hasGlyph(codePoint)) return static_cast<int>(i);
    return 0;
}

// The key holds the face that was chosen, so a character no face has is cached under slot 0 with
// that face's missing-glyph picture. A failure stores nothing, so the next call tries again.
const AtlasGlyph* Typesetter::glyph(char32_t codePoint, int pixelSize) {
    const int face = faceFor(codePoint);
    const GlyphKey key{face, codePoint, pixelSize};
    if (const AtlasGlyph* cached = m_atlas.find(key)) return cached;
    auto bitmap = m_faces[static_cast<std::size_t>(face)].rasterise(codePoint, pixelSize);
    if (!bitmap) {
        logWarning("text: ", bitmap.message());
        return nullptr;
    }
    auto placed = m_atlas.insert(key, *bitmap);
    if (!placed) {
        logWarning("text: ", placed.message());
        return nullptr;
    }
    // insert returns a copy, so the entry is looked up again to hand out a pointer into the
    // atlas's map. Later insertions do not move map entries, so the pointer outlives them.
    return m_atlas.find(key);
}

float Typesetter::advance(char32_t codePoint, int pixelSize) {
    // Tested before isInvisible, which would also match a tab and give it no width. With a 4-pixel
    // space a tab is 16 pixels wide.
    if (codePoint == U'\t') return kTabSpaces * advance(U' ', pixelSize);
    if (isInvisible(codePoint)) return 0;
    const AtlasGlyph* g = glyph(codePoint, pixelSize);
    return g ? g->advance : 0;
}

FaceMetrics Typesetter::lineMetrics(int pixelSize) const {
    // The Latin face sets the line pitch for every text, so labels line up whatever script
    // they hold; CJK glyphs fit inside its ascender and descender.
    return m_faces.front().metrics(pixelSize);
}

std::vector<LineSpan> Typesetter::breakLines(std::u32string_view text, float size, float maxWidth) {
    const int px = pixelSizeFor(size);
    // Qualified because the member of the same name hides the free function. Asking for an advance
    // may rasterise the glyph, so breaking lines also fills the atlas.
    return platform::breakLines(
        text, [&](char32_t c) { return advance(c, px); }, maxWidth);
}

TextMetrics Typesetter::measure(std::string_view utf8, float size) {
    const int px = pixelSizeFor(size);
    const std::u32string text = decodeUtf8(utf8);
    // With an infinite width only newlines break. Empty text still yields one line, so its height
    // is one line pitch.
    const auto lines = breakLines(text, size, std::numeric_limits<float>::infinity());
    const FaceMetrics fm = lineMetrics(px);
    TextMetrics m;
    for (const LineSpan& line : lines) m.advance = std::max(m.advance, line.width);
    m.lines = static_cast<int>(lines.size());
    m.lineHeight = fm.lineHeight;
    m.ascender = fm.ascender;
    m.descender = fm.descender;
    m.height = fm.lineHeight * static_cast<float>(m.lines);
    return m;
}

// A running sum over the text as a single line: advances of 7 and 8 give 0, 7, 15. A newline adds
// nothing, so the positions on both sides of it are equal.
std::vector<float> Typesetter::caretPositions(std::u32string_view text, float size) {
    const int px = pixelSizeFor(size);
    std::vector<float> positions(text.size() + 1, 0.0f);
    for (std::size_t i = 0; i < text.size(); ++i) positions[i + 1] = positions[i] + advance(text[i], px);
    return positions;
}

TextLayout Typesetter::layout(std::string_view utf8, float size, const Rect& box, TextAlignment alignment,
                              TextWrap wrap) {
    const int px = pixelSizeFor(size);
    const std::u32string text = decodeUtf8(utf8);
    const float maxWidth = wrap == TextWrap::Wrap ? std::max(box.width, 0.0f) : std::numeric_limits<float>::infinity();

    TextLayout out;
    // The spans index the decoded code points, not the bytes of the UTF-8 input.
    out.lines = breakLines(text, size, maxWidth);
    const FaceMetrics fm = lineMetrics(px);
    out.lineHeight = fm.lineHeight;
    const float blockHeight = fm.lineHeight * static_cast<float>(out.lines.size());

    // blockTop is the upper edge of the block, with y pointing up. For a box at y 0 of height 100
    // and a block 40 high, Top gives 100, Middle 70 and Bottom 40.
    float blockTop = box.y + box.height;
    if (alignment.vertical == VerticalAlignment::Middle) blockTop = box.y + (box.height + blockHeight) * 0.5f;
    if (alignment.vertical == VerticalAlignment::Bottom) blockTop = box.y + blockHeight;

    float minX = std::numeric_limits<float>::infinity(), maxX = -minX;
    for (std::size_t li = 0; li < out.lines.size(); ++li) {
        const LineSpan& line = out.lines[li];
        float x = box.x;
        if (alignment.horizontal == HorizontalAlignment::Center) x = box.x + (box.width - line.width) * 0.5f;
        if (alignment.horizontal == HorizontalAlignment::Right) x = box.x + box.width - line.width;
        // Whole pixels for the pen's start and the baseline keep glyphs sharp.
        float pen = std::round(x);
        // With blockTop 70, ascender 15 and pitch 20, the first baseline is at 55 and the second
        // at 35.
        const float baseline = std::round(blockTop - fm.ascender - fm.lineHeight * static_cast<float>(li));
        minX = std::min(minX, pen);
        maxX = std::max(maxX, pen + line.width);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = text[i];
            if (c == U'\t' || isInvisible(c)) {
                pen += advance(c, px);
                continue;
            }
            const AtlasGlyph* g = glyph(c, px);
            // Skipped without moving the pen, as advance() counted the same glyph as 0 when the
            // line was measured.
            if (!g) continue;
            // Blank glyphs such as spaces have page -1: they get no quad but still move the pen.
            if (g->page >= 0) {
                GlyphQuad q;
                q.page = g->page;
                q.atlas = g->rect;
                // The rectangle starts at the glyph's bottom edge: top 12 with height 15 puts it 3
                // pixels below the baseline.
                q.screen =
                    Rect{pen + static_cast<float>(g->left), baseline + static_cast<float>(g->top - g->rect.height),
                         static_cast<float>(g->rect.width), static_cast<float>(g->rect.height)};
                out.quads.push_back(q);
            }
            pen += g->advance;
        }
    }
    // Keeps the starting infinities out of the bounds when no line gave a usable range.
    if (out.lines.empty() || !(minX <= maxX)) minX = maxX = box.x;
    out.bounds = Rect{minX, blockTop - blockHeight, maxX - minX, blockHeight};
    return out;
}

}  // namespace platform
