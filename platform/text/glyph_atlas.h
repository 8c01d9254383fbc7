#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/result.h"
#include "platform/image/image.h"
#include "platform/math/vec.h"
#include "platform/text/font_face.h"

namespace platform {

// Which glyph: the face's slot in its font set, the code point and the pixel size.
struct GlyphKey {
    int face = 0;
    char32_t codePoint = 0;
    int pixelSize = 0;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        std::uint64_t h = static_cast<std::uint64_t>(k.codePoint);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(k.pixelSize);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(k.face);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Where a cached glyph sits: its page, its pixel rectangle there (bottom-left origin, the
// page's own row order) and how to place it relative to the pen (see GlyphBitmap).
struct AtlasGlyph {
    int page = 0;
    PixelRect rect;
    int left = 0;
    int top = 0;
    float advance = 0;
};

// Glyph bitmaps packed into RGBA pages: white with the coverage as alpha, so one textured
// quad program tints text and pictures alike. A full page grows to twice its size, keeping
// every placed glyph where it was, up to the largest page size; after that a new page starts.
// Each page has a version that changes with its pixels, which tells the GPU copy to refresh.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int initialPageSize = 256, int maxPageSize = 2048);

    const AtlasGlyph* find(const GlyphKey& key) const;
    // Places the bitmap and remembers it under the key; fails only for a glyph larger than a
    // whole page. Inserting a key twice returns the first placement.
    Result<AtlasGlyph> insert(const GlyphKey& key, const GlyphBitmap& bitmap);

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const Image& page(int index) const { return m_pages[static_cast<std::size_t>(index)].image; }
    std::uint64_t pageVersion(int index) const { return m_pages[static_cast<std::size_t>(index)].version; }
    std::size_t glyphCount() const { return m_glyphs.size(); }
    int maxPageSize() const { return m_maxPageSize; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;  // next free column
    };
    struct Page {
        Image image;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        std::uint64_t version = 1;
    };

    static Page makePage(int size);
    static bool place(Page& page, int w, int h, PixelRect& out);
    static void grow(Page& page);

    int m_initialPageSize;
    int m_maxPageSize;
    std::vector<Page> m_pages;
    std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> m_glyphs;
};

}  // namespace platform
