/*
 * Opens one scalable font through FreeType and measures or renders single glyphs at a requested
 * pixel size. Each of these calls first sets the size on the shared face, then loads the glyph
 * into the face's single slot and copies the results out. The const methods therefore still change
 * the face, and two threads must not use the same one at once.
 */
#include "platform/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace platform {

struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string path;
    // FT_Set_Pixel_Sizes is not free; remember the size last set.
    mutable int currentSize = 0;

    // The face goes first, because closing the library also frees the faces that belong to it. The
    // null checks let open() return early at any step and still release what it had made.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    bool setSize(int pixelSize) const {
        // Sizes below 1 are raised to 1. As currentSize starts at 0, the first call never matches
        // it and always reaches FreeType.
        pixelSize = std::max(pixelSize, 1);
        if (pixelSize == currentSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        currentSize = pixelSize;
        return true;
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;
// The destructor and the moves are defaulted here, where Impl is complete, since unique_ptr needs
// the full type to delete it.
FontFace::~FontFace() = default;

Result<FontFace> FontFace::open(const FontLocation& location) {
    auto impl = std::make_unique<Impl>();
    impl->path = location.path;
    if (FT_Init_FreeType(&impl->library) != 0) return fail("freetype: cannot start the library");
    const FT_Error error = FT_New_Face(impl->library, location.path.c_str(), location.faceIndex, &impl->face);
    if (error != 0) {
        impl->face = nullptr;
        return fail("freetype: cannot open font '" + location.path + "' face " + std::to_string(location.faceIndex) +
                    " (error " + std::to_string(error) + ")");
    }
    if (!FT_IS_SCALABLE(impl->face)) return fail("freetype: font '" + location.path + "' is not scalable");
    // Code points are looked up directly as Unicode later on, so a font without such a map is
    // refused at opening.
    if (FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE) != 0)
        return fail("freetype: font '" + location.path + "' has no Unicode character map");
    return FontFace(std::move(impl));
}

const std::string& FontFace::path() const { return m_impl->path; }

bool FontFace::hasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(m_impl->face, codePoint) != 0; }

FaceMetrics FontFace::metrics(int pixelSize) const {
    FaceMetrics m;
    if (!m_impl->setSize(pixelSize)) return m;
    const FT_Size_Metrics& sm = m_impl->face->size->metrics;
    // FreeType gives these values in 64ths of a pixel: 1216 becomes 19.0. The descender is
    // normally negative, as it lies below the baseline.
    m.ascender = static_cast<float>(sm.ascender) / 64.0f;
    m.descender = static_cast<float>(sm.descender) / 64.0f;
    m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    return m;
}

float FontFace::advance(char32_t codePoint, int pixelSize) const {
    if (!m_impl->setSize(pixelSize)) return 0;
    // A character the font lacks has index 0, which loads the font's missing-glyph shape, so its
    // advance is returned and not an error. Use hasGlyph() to tell the two apart.
    const FT_UInt index = FT_Get_Char_Index(m_impl->face, codePoint);
    if (FT_Load_Glyph(m_impl->face, index, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<float>(m_impl->face->glyph->advance.x) / 64.0f;
}

Result<GlyphBitmap> FontFace::rasterise(char32_t codePoint, int pixelSize) const {
    if (!m_impl->setSize(pixelSize))
        return fail("freetype: '" + m_impl->path + "' cannot be set to " + std::to_string(pixelSize) + " px");
    const FT_UInt index = FT_Get_Char_Index(m_impl->face, codePoint);
    if (FT_Load_Glyph(m_impl->face, index, FT_LOAD_RENDER) != 0)
        return fail("freetype: cannot render U+" + std::to_string(static_cast<unsigned>(codePoint)) + " from '" +
                    m_impl->path + "'");
    // The slot is overwritten by the next load on this face, so everything needed is copied into
    // the result.
    const FT_GlyphSlot slot = m_impl->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank glyph such as a space has no rows and passes whatever its pixel mode; it yields
    // empty coverage but keeps its advance.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
        return fail("freetype: unexpected bitmap format in '" + m_impl->path + "'");

    GlyphBitmap out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // Coverage is one byte per pixel with no padding, so its rows are width bytes apart, unlike
    // the source rows.
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    // The pitch may be padded, or negative for a bitmap stored bottom row first; either way
    // `top + row * pitch` is the row'th row from the top.
    const unsigned char* top = bitmap.buffer;
    // With a pitch of -16 and 3 rows, top moves to buffer + 32; row 1 is then read at buffer + 16
    // and row 2 at buffer.
    if (bitmap.pitch < 0 && out.height > 0) top -= static_cast<std::ptrdiff_t>(out.height - 1) * bitmap.pitch;
    for (int row = 0; row < out.height; ++row) {
        const unsigned char* src = top + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::memcpy(out.coverage.data() + static_cast<std::size_t>(row) * out.width, src,
                    static_cast<std::size_t>(out.width));
    }
    return out;
}

}  // namespace platform
