#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/math/vec.h"
#include "platform/text/font_face.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/line_breaking.h"

namespace platform {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
enum class TextWrap { Wrap, NoWrap };

struct TextAlignment {
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
};

// Size of a text at a pixel size: the widest line's advance, the line pitch and the
// vertical extent of one line above and below the baseline (descender is negative).
struct TextMetrics {
    float advance = 0;
    float height = 0;  // lines x lineHeight
    float lineHeight = 0;
    float ascender = 0;
    float descender = 0;
    int lines = 0;
};

// One glyph of a laid-out text: where it goes on screen (bottom-left origin, pixels) and
// where its pixels are in the atlas. The atlas may still grow after the layout is made, so
// texture coordinates are taken from the page's size when the quad is drawn.
struct GlyphQuad {
    int page = 0;
    Rect screen;
    PixelRect atlas;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<LineSpan> lines;
    // The block of lines as placed, from the top of the first line to the bottom of the last.
    Rect bounds;
    float lineHeight = 0;
};

// Shapes text for the overlay: a Latin face with a CJK face behind it, chosen per character
// (the first face that has the glyph wins; a character neither has shows the Latin face's
// missing-glyph box), glyphs rendered once per pixel size into a shared atlas.
class Typesetter {
public:
    // Finds a Latin sans-serif and a Simplified Chinese face through fontconfig. The Latin
    // face is required; without a CJK face the typesetter still works (with a warning in the
    // log) and Chinese characters show as missing glyphs.
    static Result<Typesetter> createFromSystem();
    static Result<Typesetter> create(const FontLocation& latin, const std::optional<FontLocation>& cjk);

    bool hasCjkFace() const { return m_faces.size() > 1; }
    // 0 for the Latin face, 1 for the CJK face.
    int faceFor(char32_t codePoint) const;

    TextMetrics measure(std::string_view utf8, float size);
    std::vector<LineSpan> breakLines(std::u32string_view text, float size, float maxWidth);
    // Lays the text out in a box (bottom-left origin, pixels): wrapped at the box's width
    // when asked, each line aligned horizontally, the block of lines aligned vertically.
    // Text that does not fit spills out of the box rather than being lost.
    TextLayout layout(std::string_view utf8, float size, const Rect& box, TextAlignment alignment,
                      TextWrap wrap = TextWrap::Wrap);
    // Pen positions before each code point and after the last (size + 1 values), for carets.
    std::vector<float> caretPositions(std::u32string_view text, float size);

    // The cached glyph, rendered on first use. Null when it cannot be rendered.
    const AtlasGlyph* glyph(char32_t codePoint, int pixelSize);
    float advance(char32_t codePoint, int pixelSize);
    FaceMetrics lineMetrics(int pixelSize) const;

    GlyphAtlas& atlas() { return m_atlas; }
    const GlyphAtlas& atlas() const { return m_atlas; }

    static int pixelSizeFor(float size);

private:
    explicit Typesetter(std::vector<FontFace> faces);

    std::vector<FontFace> m_faces;
    GlyphAtlas m_atlas;
};

}  // namespace platform
