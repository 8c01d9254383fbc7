#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/text/font_locator.h"

namespace platform {

// One rasterised glyph: 8-bit coverage, top row first (FreeType's order), placed relative
// to the pen on the baseline: its left edge at pen.x + left, its top row at baseline + top.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    float advance = 0;  // pixels to the next pen position
    std::vector<std::uint8_t> coverage;

    bool empty() const { return width <= 0 || height <= 0; }
};

// Vertical metrics of a face at a pixel size, in pixels (y up from the baseline).
struct FaceMetrics {
    float ascender = 0;
    float descender = 0;  // negative: below the baseline
    float lineHeight = 0;
};

// A scalable font face opened through FreeType. Move-only; each face owns its FreeType
// library, so faces are independent of one another.
class FontFace {
public:
    static Result<FontFace> open(const FontLocation& location);

    FontFace(FontFace&&) noexcept;
    FontFace& operator=(FontFace&&) noexcept;
    ~FontFace();

    explicit operator bool() const { return m_impl != nullptr; }
    const std::string& path() const;

    bool hasGlyph(char32_t codePoint) const;
    FaceMetrics metrics(int pixelSize) const;
    float advance(char32_t codePoint, int pixelSize) const;
    // A glyph the face lacks comes out as the face's own "missing" glyph.
    Result<GlyphBitmap> rasterise(char32_t codePoint, int pixelSize) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
