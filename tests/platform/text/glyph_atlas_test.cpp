/*
 * Fills small atlases with recognisable bitmaps and reads the pages back, to show that growing a
 * page or opening another one keeps the earlier glyphs intact. One helper makes a bitmap from an
 * id and a size; the other makes the same bitmap again and compares it with the pixels at the
 * stored place, so both must be given the same size. The remaining tests cover blank, oversized
 * and repeated glyphs.
 */
#include "platform/text/glyph_atlas.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A bitmap whose every pixel says which glyph and where, so a misplaced or overwritten
// glyph shows as a wrong value.
GlyphBitmap patterned(int id, int w, int h) {
    GlyphBitmap b;
    b.width = w;
    b.height = h;
    b.advance = static_cast<float>(w);
    // The sum below is cut to a byte and wraps: id 59 at x 8, y 10 gives 413 + 30 + 8 + 1 = 452,
    // stored as 196.
    b.coverage.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.coverage[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(id * 7 + y * 3 + x + 1);
    return b;
}

void expectIntact(const GlyphAtlas& atlas, int id, int w, int h) {
    const AtlasGlyph* g = atlas.find(GlyphKey{0, static_cast<char32_t>(id), 12});
    ASSERT_NE(g, nullptr) << "glyph " << id << " lost";
    const GlyphBitmap b = patterned(id, w, h);
    const Image& page = atlas.page(g->page);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The page is bottom row first, the bitmap top row first.
            const std::uint8_t* px = page.at(g->rect.x + x, g->rect.y + h - 1 - y);
            // Coverage is in the alpha channel and the colour stays white.
            ASSERT_EQ(px[3], b.coverage[static_cast<std::size_t>(y) * w + x]) << "glyph " << id;
            ASSERT_EQ(px[0], 255);
        }
}

TEST(GlyphAtlas, GrowsThenPagesWithoutLosingGlyphs) {
    // Pages start 32 wide and may reach 64. A glyph covers 99 pixels, so 32 x 32 holds ten at most
    // and 64 x 64 at most 41; sixty glyphs force both a growth and a second page.
    GlyphAtlas atlas(32, 64);
    const int w = 9, h = 11;
    std::uint64_t firstVersion = 0;
    int grownAt = -1;
    for (int id = 0; id < 60; ++id) {
        auto placed = atlas.insert(GlyphKey{0, static_cast<char32_t>(id), 12}, patterned(id, w, h));
        ASSERT_TRUE(placed.ok()) << placed.message();
        if (id == 0) firstVersion = atlas.pageVersion(0);
        if (grownAt < 0 && atlas.page(0).width > 32) grownAt = id;
        // Every glyph placed so far survives each growth and each new page.
        for (int earlier = 0; earlier <= id; ++earlier) expectIntact(atlas, earlier, w, h);
    }
    EXPECT_GT(grownAt, 0);
    EXPECT_EQ(atlas.page(0).width, 64);
    EXPECT_GT(atlas.pageCount(), 1);
    EXPECT_GT(atlas.pageVersion(0), firstVersion);
    EXPECT_EQ(atlas.glyphCount(), 60u);
}

TEST(GlyphAtlas, KeepsBlankGlyphsOffThePagesAndRejectsOversizedOnes) {
    GlyphAtlas atlas(32, 64);
    GlyphBitmap space;
    space.advance = 5;
    auto blank = atlas.insert(GlyphKey{0, U' ', 12}, space);
    ASSERT_TRUE(blank.ok());
    // A bitmap without pixels succeeds with page -1 and keeps its advance, so callers must check
    // the page before reading it.
    EXPECT_EQ(blank->page, -1);
    EXPECT_FLOAT_EQ(blank->advance, 5);
    EXPECT_EQ(atlas.pageCount(), 0);

    // At 80 wide it cannot fit even a full-grown page of 64, and the failed insert leaves no entry
    // behind.
    auto huge = atlas.insert(GlyphKey{0, U'W', 500}, patterned(1, 80, 10));
    EXPECT_FALSE(huge.ok());
    EXPECT_EQ(atlas.find(GlyphKey{0, U'W', 500}), nullptr);
}

TEST(GlyphAtlas, SameKeyTwiceKeepsTheFirstPlacement) {
    GlyphAtlas atlas(32, 64);
    const GlyphKey key{1, U'a', 12};
    auto first = atlas.insert(key, patterned(3, 4, 4));
    auto second = atlas.insert(key, patterned(4, 6, 6));
    ASSERT_TRUE(first.ok() && second.ok());
    // The second insert succeeds but returns the 4 x 4 place of the first; the 6 x 6 bitmap is
    // ignored.
    EXPECT_EQ(first->rect, second->rect);
    EXPECT_EQ(atlas.glyphCount(), 1u);
}

}  // namespace
}  // namespace platform
