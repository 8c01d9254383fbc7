#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Empty texels between glyphs, so linear filtering never picks up a neighbour.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(int initialPageSize, int maxPageSize)
    : m_initialPageSize(std::max(initialPageSize, 16)),
      m_maxPageSize(std::max(maxPageSize, std::max(initialPageSize, 16))) {}

GlyphAtlas::Page GlyphAtlas::makePage(int size) {
    Page page;
    page.image = Image(size, size);
    // White, fully transparent: filtering at a glyph's edge then fades alpha, not colour.
    for (std::size_t i = 0; i < page.image.pixels.size(); i += 4) {
        page.image.pixels[i] = page.image.pixels[i + 1] = page.image.pixels[i + 2] = 255;
        page.image.pixels[i + 3] = 0;
    }
    return page;
}

bool GlyphAtlas::place(Page& page, int w, int h, PixelRect& out) {
    const int size = page.image.width;
    // The lowest shelf that is tall enough and not much too tall keeps the waste small.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height < h || shelf.height > h + h / 2 + 2) continue;
        if (shelf.x + w + kPadding > size) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        if (page.nextShelfY + h + kPadding > size || w + kPadding > size) return false;
        page.shelves.push_back(Shelf{page.nextShelfY, h, 0});
        page.nextShelfY += h + kPadding;
        best = &page.shelves.back();
    }
    out = PixelRect{best->x, best->y, w, h};
    best->x += w + kPadding;
    return true;
}

void GlyphAtlas::grow(Page& page) {
    const int oldSize = page.image.width;
    Page bigger = makePage(oldSize * 2);
    // Bottom rows first in both, so every rectangle keeps its pixel coordinates.
    for (int y = 0; y < oldSize; ++y)
        std::memcpy(bigger.image.at(0, y), page.image.at(0, y), static_cast<std::size_t>(oldSize) * 4);
    page.image = std::move(bigger.image);
}

const AtlasGlyph* GlyphAtlas::find(const GlyphKey& key) const {
    auto it = m_glyphs.find(key);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

Result<AtlasGlyph> GlyphAtlas::insert(const GlyphKey& key, const GlyphBitmap& bitmap) {
    if (const AtlasGlyph* existing = find(key)) return *existing;

    AtlasGlyph glyph;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    glyph.advance = bitmap.advance;
    if (bitmap.empty()) {
        // Spaces and other blank glyphs take no room; an empty rect marks them.
        glyph.page = -1;
        m_glyphs.emplace(key, glyph);
        return glyph;
    }
    if (bitmap.width + kPadding > m_maxPageSize || bitmap.height + kPadding > m_maxPageSize)
        return fail("glyph atlas: a glyph of " + std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) +
                    " px does not fit a page");

    if (m_pages.empty()) m_pages.push_back(makePage(m_initialPageSize));
    int pageIndex = static_cast<int>(m_pages.size()) - 1;
    PixelRect rect;
    for (;;) {
        Page& page = m_pages.back();
        if (place(page, bitmap.width, bitmap.height, rect)) break;
        if (page.image.width < m_maxPageSize) {
            grow(page);
        } else {
            m_pages.push_back(makePage(m_initialPageSize));
            pageIndex = static_cast<int>(m_pages.size()) - 1;
        }
    }

    Page& page = m_pages[static_cast<std::size_t>(pageIndex)];
    for (int row = 0; row < bitmap.height; ++row) {
        // The bitmap is top row first; the page is bottom row first.
        const int y = rect.y + bitmap.height - 1 - row;
        const std::uint8_t* src = bitmap.coverage.data() + static_cast<std::size_t>(row) * bitmap.width;
        std::uint8_t* dst = page.image.at(rect.x, y);
        for (int x = 0; x < bitmap.width; ++x) dst[x * 4 + 3] = src[x];
    }
    ++page.version;

    glyph.page = pageIndex;
    glyph.rect = rect;
    m_glyphs.emplace(key, glyph);
    return glyph;
}

}  // namespace platform
