/*
 * Checks text layout with the fonts of the system, so the expectations are relations and
 * tolerances rather than fixed pixel values. One typesetter is made per suite and shared by its
 * tests, which measure text, lay it out in boxes and look at the resulting quads, lines and atlas
 * pixels. Helpers reduce a layout to the box around its drawn glyphs and count the well covered
 * pixels of one glyph. Creating a typesetter from unusable font files is tested apart, without the
 * shared instance.
 */
#include "platform/text/typesetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/text/utf8.h"

namespace platform {
namespace {

class TypesetterTest : public ::testing::Test {
protected:
    // Runs once for each suite, and the alignment suite inherits it, so that suite makes its own
    // instance after the first one has been released. ts() is valid only between this and the
    // matching teardown.
    static void SetUpTestSuite() {
        auto made = Typesetter::createFromSystem();
        ASSERT_TRUE(made.ok()) << made.message();
        s_typesetter = std::make_unique<Typesetter>(std::move(*made));
    }
    static void TearDownTestSuite() { s_typesetter.reset(); }

    Typesetter& ts() { return *s_typesetter; }

    // Shared by the tests of a suite, so the atlas may already hold glyphs from an earlier test;
    // no test may count on an empty one.
    static std::unique_ptr<Typesetter> s_typesetter;
};

std::unique_ptr<Typesetter> TypesetterTest::s_typesetter;

struct Extent {
    // Starts inside out, so the first quad replaces all four values. A layout without quads keeps
    // the minimum above the maximum.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

Extent extentOf(const TextLayout& layout) {
    Extent e;
    for (const GlyphQuad& q : layout.quads) {
        e.minX = std::min(e.minX, q.screen.x);
        e.minY = std::min(e.minY, q.screen.y);
        e.maxX = std::max(e.maxX, q.screen.x + q.screen.width);
        e.maxY = std::max(e.maxY, q.screen.y + q.screen.height);
    }
    return e;
}

// Counts pixels more than half covered. The glyph needs a real page, so callers rule out page -1
// first.
int coveredPixels(const GlyphAtlas& atlas, const AtlasGlyph& g) {
    int count = 0;
    for (int y = g.rect.y; y < g.rect.y + g.rect.height; ++y)
        for (int x = g.rect.x; x < g.rect.x + g.rect.width; ++x)
            if (atlas.page(g.page).at(x, y)[3] > 128) ++count;
    return count;
}

TEST_F(TypesetterTest, ChineseComesFromTheCjkFaceAndRasterises) {
    ASSERT_TRUE(ts().hasCjkFace());
    for (char32_t c : std::u32string(U"中文")) {
        EXPECT_EQ(ts().faceFor(c), 1);
        const AtlasGlyph* g = ts().glyph(c, 24);
        ASSERT_NE(g, nullptr);
        ASSERT_GE(g->page, 0);
        EXPECT_GT(g->rect.width, 10);
        EXPECT_GT(g->rect.height, 10);
        EXPECT_GT(coveredPixels(ts().atlas(), *g), 30);
    }
    EXPECT_EQ(ts().faceFor(U'A'), 0);
    // A mixed string lays out every character, whichever face draws it.
    EXPECT_EQ(ts().layout("A中b文", 24, Rect{0, 0, 500, 50}, {}).quads.size(), 4u);
}

TEST_F(TypesetterTest, MeasureAddsAdvancesAndCountsLines) {
    // measure takes a text size while advance takes whole pixels, so the size is converted before
    // the two are compared.
    const int px = Typesetter::pixelSizeFor(20);
    const TextMetrics ab = ts().measure("AB", 20);
    EXPECT_FLOAT_EQ(ab.advance, ts().advance(U'A', px) + ts().advance(U'B', px));
    EXPECT_GT(ab.ascender, 0);
    EXPECT_LT(ab.descender, 0);
    EXPECT_GE(ab.lineHeight, ab.ascender - ab.descender - 1.0f);
    EXPECT_EQ(ab.lines, 1);

    const TextMetrics two = ts().measure("AB\nABAB", 20);
    EXPECT_EQ(two.lines, 2);
    // The advance is that of the widest line, not a sum: "ABAB" is twice "AB", while both lines
    // together would give three times.
    EXPECT_FLOAT_EQ(two.advance, 2 * ab.advance);
    EXPECT_FLOAT_EQ(two.height, 2 * two.lineHeight);
    // Twice the size, about twice the width.
    EXPECT_NEAR(ts().measure("AB", 40).advance, 2 * ab.advance, 2.0f);
}

struct AlignCase {
    HorizontalAlignment h;
    VerticalAlignment v;
};

class TypesetterAlignTest : public TypesetterTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TypesetterAlignTest, PlacesTheBlockInTheBox) {
    // The box spans x 100 to 400 and y 200 to 320 with y going up, so its top is 320 and its
    // centre is (250, 260).
    const Rect box{100, 200, 300, 120};
    const TextLayout layout = ts().layout("Hello", 20, box, TextAlignment{GetParam().h, GetParam().v});
    ASSERT_EQ(layout.quads.size(), 5u);
    const Extent e = extentOf(layout);
    // The checks look at drawn glyphs, but the block is placed by advances and line height. Small
    // side gaps explain the 3 px, and "Hello" has nothing below the baseline, so vertically it
    // sits off the middle and above the bottom by a part of the line height.
    const float lineHeight = layout.lineHeight;
    switch (GetParam().h) {
        case HorizontalAlignment::Left:
            EXPECT_NEAR(e.minX, box.x, 3);
            break;
        case HorizontalAlignment::Center:
            EXPECT_NEAR((e.minX + e.maxX) / 2, box.x + box.width / 2, 3);
            break;
        case HorizontalAlignment::Right:
            EXPECT_NEAR(e.maxX, box.x + box.width, 3);
            break;
    }
    const float top = box.y + box.height;
    switch (GetParam().v) {
        case VerticalAlignment::Top:
            EXPECT_LE(e.maxY, top);
            EXPECT_GT(e.maxY, top - 0.4f * lineHeight);
            break;
        case VerticalAlignment::Middle:
            EXPECT_NEAR((e.minY + e.maxY) / 2, box.y + box.height / 2, 0.25f * lineHeight);
            break;
        case VerticalAlignment::Bottom:
            EXPECT_GE(e.minY, box.y);
            EXPECT_LT(e.minY, box.y + 0.4f * lineHeight);
            break;
    }
    for (const GlyphQuad& q : layout.quads) {
        EXPECT_GE(q.screen.x, box.x - 1);
        EXPECT_LE(q.screen.x + q.screen.width, box.x + box.width + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(AllNine, TypesetterAlignTest,
                         ::testing::Values(AlignCase{HorizontalAlignment::Left, VerticalAlignment::Top},
                                           AlignCase{HorizontalAlignment::Center, VerticalAlignment::Top},
                                           AlignCase{HorizontalAlignment::Right, VerticalAlignment::Top},
                                           AlignCase{HorizontalAlignment::Left, VerticalAlignment::Middle},
                                           AlignCase{HorizontalAlignment::Center, VerticalAlignment::Middle},
                                           AlignCase{HorizontalAlignment::Right, VerticalAlignment::Middle},
                                           AlignCase{HorizontalAlignment::Left, VerticalAlignment::Bottom},
                                           AlignCase{HorizontalAlignment::Center, VerticalAlignment::Bottom},
                                           AlignCase{HorizontalAlignment::Right, VerticalAlignment::Bottom}));

TEST_F(TypesetterTest, WrapsToTheBoxWidthInBothScripts) {
    for (const char* text : {"The quick brown fox jumps over the lazy dog", "打开作品，松开手指取消操作。"}) {
        const Rect box{0, 0, 120, 400};
        const TextLayout wrapped = ts().layout(text, 20, box, {});
        // At least three lines, so a middle line is checked as well as the first and last.
        EXPECT_GT(wrapped.lines.size(), 2u) << text;
        for (const LineSpan& line : wrapped.lines) EXPECT_LE(line.width, box.width) << text;
        const Extent e = extentOf(wrapped);
        // A glyph may be drawn slightly past its advance, hence one pixel more than the line
        // widths are allowed.
        EXPECT_LE(e.maxX, box.width + 1) << text;
        // Lines go down the box one line height apart.
        EXPECT_NEAR(wrapped.bounds.height, wrapped.lineHeight * static_cast<float>(wrapped.lines.size()), 0.01f);

        // Without wrapping the text stays on one line although it is wider than the box.
        const TextLayout single = ts().layout(text, 20, box, {}, TextWrap::NoWrap);
        EXPECT_EQ(single.lines.size(), 1u);
    }
}

TEST_F(TypesetterTest, BadBytesDrawAsReplacementGlyphs) {
    // The literal is split because a hex escape would take the following "b" as another digit. The
    // byte FF cannot occur in UTF-8 and becomes one replacement character, giving three quads.
    const TextLayout layout = ts().layout(
        "a\xFF"
        "b",
        20, Rect{0, 0, 200, 40}, {});
    EXPECT_EQ(layout.quads.size(), 3u);
}

TEST_F(TypesetterTest, CaretPositionsFollowAdvances) {
    const std::u32string text = decodeUtf8("a中");
    const auto carets = ts().caretPositions(text, 20);
    // One position before each character and one after the last: two characters give three.
    ASSERT_EQ(carets.size(), 3u);
    EXPECT_FLOAT_EQ(carets[0], 0);
    EXPECT_FLOAT_EQ(carets[1], ts().advance(U'a', 20));
    EXPECT_FLOAT_EQ(carets[2], carets[1] + ts().advance(U'\u4E2D', 20));
}

TEST(TypesetterFonts, MissingFontFileFailsCleanly) {
    auto made = Typesetter::create(FontLocation{"/nonexistent/gesso-no-such-font.ttf", 0}, std::nullopt);
    ASSERT_FALSE(made.ok());
    EXPECT_NE(made.message().find("gesso-no-such-font.ttf"), std::string::npos);

    // On Linux this file opens and reads but holds plain text, so the failure comes from its
    // content and not from a missing path.
    auto notAFont = Typesetter::create(FontLocation{"/proc/self/status", 0}, std::nullopt);
    EXPECT_FALSE(notAFont.ok());
}

}  // namespace
}  // namespace platform
