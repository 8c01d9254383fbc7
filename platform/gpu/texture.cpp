/*
 * Creates RGBA8 textures on the GPU, fills them from memory, copies between them and reads them
 * back. Both factories build an object, let allocate make its storage, then add what their kind
 * needs: a framebuffer, or pixels in memory. Functions here that change texels or sampling modes
 * call noteWritten, which logs into a ring of recent writes; writtenSince folds that log into one
 * answer for readers that keep derived results. Pixels edited in memory reach the GPU only through
 * apply. A GL context must be current on the calling thread.
 */
#include "platform/gpu/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/gpu/gl.h"
#include "platform/gpu/gpu.h"

namespace platform {
namespace {

GLint glWrap(TextureWrap w) {
    switch (w) {
        case TextureWrap::Repeat:
            return GL_REPEAT;
        case TextureWrap::Mirror:
            return GL_MIRRORED_REPEAT;
        case TextureWrap::Clamp:
            return GL_CLAMP_TO_EDGE;
    }
    return GL_CLAMP_TO_EDGE;
}

// The lengths come out zero or negative when the two areas do not meet, so callers test empty()
// before using the other numbers.
struct Clipped {
    int sx, sy, dx, dy, w, h;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Clips a copy of w x h from (sx, sy) in a source of sw x sh to (dx, dy) in a dest of dw x dh.
Clipped clipCopy(int sx, int sy, int w, int h, int sw, int sh, int dx, int dy, int dw, int dh) {
    // Cuts what lies below 0 on either side, moving both origins equally so each texel keeps its
    // place. With sx = -3, dx = 2 and w = 10 the cut is 3, giving sx = 0, dx = 5 and w = 7.
    auto shiftLow = [&](int& a, int& b, int& len) {
        int cut = std::max({0, -a, -b});
        a += cut;
        b += cut;
        len -= cut;
    };
    shiftLow(sx, dx, w);
    shiftLow(sy, dy, h);
    // The upper limits count from the shifted origins, so this follows the low cut. Continuing
    // with sw = 5 and dw = 100, w becomes min(7, 5, 95) = 5.
    w = std::min({w, sw - sx, dw - dx});
    h = std::min({h, sh - sy, dh - dy});
    return {sx, sy, dx, dy, w, h};
}

}  // namespace

Texture::~Texture() {
    if (m_name) glDeleteTextures(1, &m_name);
}

// Overwrites m_name, so a caller that already holds a texture deletes it first, as setPixels does.
// A size refused by the checks leaves the members as they were.
Status Texture::allocate(int width, int height, int mipLevels) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return fail("texture size " + std::to_string(width) + " x " + std::to_string(height) + " is not allowed");
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (maxSide > 0 && (width > maxSide || height > maxSide))
        return fail("texture size " + std::to_string(width) + " x " + std::to_string(height) +
                    " exceeds the GPU's limit of " + std::to_string(maxSide));
    m_width = width;
    m_height = height;
    m_mipLevels = std::max(1, mipLevels);
    noteWritten(std::nullopt);
    glCreateTextures(GL_TEXTURE_2D, 1, &m_name);
    glTextureStorage2D(m_name, m_mipLevels, GL_RGBA8, width, height);
    if (glGetError() == GL_OUT_OF_MEMORY)
        return fail("out of GPU memory for a " + std::to_string(width) + " x " + std::to_string(height) + " texture");
    // The setters send the stored modes to the new name. The values do not change, so neither call
    // logs another write.
    setWrap(m_wrap);
    setFilter(m_filter);
    return {};
}

// A region that misses the texture is not counted, and one that covers it is stored as empty, the
// mark of a whole write. On a 64 x 64 texture, x = -4 with width 20 is kept as x = 0 with width
// 16.
void Texture::noteWritten(std::optional<PixelRect> region) const {
    if (region) {
        const int x0 = std::max(region->x, 0), y0 = std::max(region->y, 0);
        const int x1 = std::min(region->x + region->width, m_width),
                  y1 = std::min(region->y + region->height, m_height);
        if (x1 <= x0 || y1 <= y0) return;
        region = PixelRect{x0, y0, x1 - x0, y1 - y0};
        if (*region == PixelRect{0, 0, m_width, m_height}) region.reset();
    }
    m_writes.regions[m_writes.count % kRemembered] = region;
    ++m_writes.count;
}

WrittenRegion Texture::writtenSince(std::uint64_t count) const {
    WrittenRegion written;
    if (count >= m_writes.count) return written;
    // The ring has lost the oldest write asked about. With count 10 and 43 writes made, write 42
    // has taken slot 10 from write 10, so only the whole texture is a correct answer.
    if (m_writes.count - count > kRemembered) {
        written.kind = WrittenRegion::Kind::Whole;
        return written;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (std::uint64_t i = count; i < m_writes.count; ++i) {
        const std::optional<PixelRect>& r = m_writes.regions[i % kRemembered];
        if (!r) {
            written.kind = WrittenRegion::Kind::Whole;
            return written;
        }
        // The first region sets the box, as a union with the initial zeros would stretch it to the
        // origin. Later ones grow it, so it may also cover texels between the writes.
        if (written.kind == WrittenRegion::Kind::Nothing) {
            x0 = r->x, y0 = r->y, x1 = r->x + r->width, y1 = r->y + r->height;
            written.kind = WrittenRegion::Kind::Region;
        } else {
            x0 = std::min(x0, r->x), y0 = std::min(y0, r->y);
            x1 = std::max(x1, r->x + r->width), y1 = std::max(y1, r->y + r->height);
        }
    }
    written.region = PixelRect{x0, y0, x1 - x0, y1 - y0};
    return written;
}

void Texture::setWrap(TextureWrap wrap) {
    // A texture sampled another way looks different to its readers: a change counts as a write.
    if (wrap != m_wrap) noteWritten(std::nullopt);
    m_wrap = wrap;
    if (!m_name) return;
    glTextureParameteri(m_name, GL_TEXTURE_WRAP_S, glWrap(wrap));
    glTextureParameteri(m_name, GL_TEXTURE_WRAP_T, glWrap(wrap));
}

void Texture::setFilter(TextureFilter filter) {
    if (filter != m_filter) noteWritten(std::nullopt);
    m_filter = filter;
    if (!m_name) return;
    bool linear = filter == TextureFilter::Bilinear;
    // Only a texture with a mip chain gets a minifying filter that picks levels. GL has no such
    // modes for magnifying, which takes the plain filter below.
    GLint minFilter = m_mipLevels > 1 ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                      : (linear ? GL_LINEAR : GL_NEAREST);
    glTextureParameteri(m_name, GL_TEXTURE_MIN_FILTER, minFilter);
    glTextureParameteri(m_name, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
}

Result<std::shared_ptr<RenderTarget>> RenderTarget::create(int width, int height, RenderTargetOptions options) {
    auto target = std::make_shared<RenderTarget>(Private{});
    // Wrap and filter are set before allocate, which applies whatever the members hold to the new
    // texture.
    target->m_options = options;
    target->m_wrap = options.wrap;
    target->m_filter = options.filter;
    if (Status s = target->allocate(width, height, 1); !s) return fail(s.message());
    glCreateFramebuffers(1, &target->m_framebuffer);
    glNamedFramebufferTexture(target->m_framebuffer, GL_COLOR_ATTACHMENT0, target->m_name, 0);
    if (options.depth) {
        glCreateRenderbuffers(1, &target->m_depth);
        glNamedRenderbufferStorage(target->m_depth, GL_DEPTH24_STENCIL8, width, height);
        glNamedFramebufferRenderbuffer(target->m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                       target->m_depth);
    }
    // Returning early drops the only shared_ptr, and the destructors free the GL objects made so
    // far.
    GLenum status = glCheckNamedFramebufferStatus(target->m_framebuffer, GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) return fail("render target framebuffer incomplete");
    // New targets start transparent black, as drivers do not promise any contents.
    target->clear(Color{0, 0, 0, 0});
    return target;
}

// Runs before the base destructor, so the framebuffer goes before the texture attached to it.
RenderTarget::~RenderTarget() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
}

void RenderTarget::clear(Color color) {
    noteWritten(std::nullopt);
    // Clears obey the scissor box and the write masks that the last draw left behind; a clear
    // of the target means all of it. Every draw sets these again for itself.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLfloat c[4] = {color.r, color.g, color.b, color.a};
    glClearNamedFramebufferfv(m_framebuffer, GL_COLOR, 0, c);
    if (m_depth) {
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearNamedFramebufferfi(m_framebuffer, GL_DEPTH_STENCIL, 0, 1.0f, 0);
    }
}

// Counts the levels down to 1 x 1 by the longer side. For 300 x 200, log2(300) is about 8.2, so
// there are 9 levels: 300, 150, 75, 37, 18, 9, 4, 2, 1.
static int mipCount(int w, int h) {
    return 1 + static_cast<int>(std::floor(std::log2(static_cast<double>(std::max(w, h)))));
}

Result<std::shared_ptr<CpuImage>> CpuImage::create(int width, int height, MipLevels mips) {
    auto image = std::make_shared<CpuImage>(Private{});
    int levels = mips == MipLevels::Generated && width > 0 && height > 0 ? mipCount(width, height) : 1;
    if (Status s = image->allocate(width, height, levels); !s) return fail(s.message());
    image->m_pixels = Image(width, height);
    image->apply();
    return image;
}

Result<std::shared_ptr<CpuImage>> CpuImage::fromImage(const Image& source, MipLevels mips) {
    // The byte count must match the size, because apply gives GL a bare pointer and GL reads width
    // * height * 4 bytes from it.
    if (source.empty() || source.pixels.size() != static_cast<std::size_t>(source.width) * source.height * 4)
        return fail("image has no pixels");
    auto image = create(source.width, source.height, mips);
    if (!image) return image;
    (*image)->m_pixels = source;
    (*image)->apply();
    return image;
}

Status CpuImage::setPixels(const Image& image) {
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return fail("image has no pixels");
    if (image.width != m_width || image.height != m_height) {
        // Storage made by glTextureStorage2D cannot be resized, so another size needs a new
        // texture and glName() may change. Callers should not keep the old name across this call.
        glDeleteTextures(1, &m_name);
        m_name = 0;
        int mips = m_mipLevels > 1 ? mipCount(image.width, image.height) : 1;
        if (Status s = allocate(image.width, image.height, mips); !s) return s;
    }
    m_pixels = image;
    apply();
    return {};
}

void CpuImage::readPixels(const Texture& source, PixelRect region, int destX, int destY) {
    Clipped c = clipCopy(region.x, region.y, region.width, region.height, source.width(), source.height(), destX, destY,
                         m_width, m_height);
    if (c.empty()) return;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(c.w) * c.h * 4);
    // Rows must arrive without padding to match the buffer. At an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureSubImage(source.glName(), 0, c.sx, c.sy, 0, c.w, c.h, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         static_cast<GLsizei>(rows.size()), rows.data());
    // The block read is c.w pixels wide but the image is m_width wide, so rows are placed one at a
    // time. The GPU copy stays as it was until apply.
    for (int y = 0; y < c.h; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(y) * c.w * 4, static_cast<std::size_t>(c.w) * 4,
                    m_pixels.at(c.dx, c.dy + y));
}

// Sends all of level 0 and rebuilds the smaller levels from it. The pixel vector must still hold
// m_width * m_height * 4 bytes, even after edits through pixels().
void CpuImage::apply() {
    noteWritten(std::nullopt);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(m_name, 0, 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.pixels.data());
    if (m_mipLevels > 1) glGenerateTextureMipmap(m_name);
}

void copyTextureRegion(const Texture& source, int srcX, int srcY, int width, int height, Texture& dest, int destX,
                       int destY) {
    Clipped c =
        clipCopy(srcX, srcY, width, height, source.width(), source.height(), destX, destY, dest.width(), dest.height());
    if (c.empty() || !source.glName() || !dest.glName()) return;
    ++gpu::passCounts().copies;
    dest.noteWritten(PixelRect{c.dx, c.dy, c.w, c.h});
    // Touching edges do not overlap: 10 texels moved from x = 0 to x = 10 fail the test 10 < 0 +
    // 10 and are copied directly.
    bool overlapping = source.glName() == dest.glName() && c.sx < c.dx + c.w && c.dx < c.sx + c.w &&
                       c.sy < c.dy + c.h && c.dy < c.sy + c.h;
    if (overlapping) {
        // GL leaves a copy within one texture undefined where the regions overlap, so the
        // region goes through a scratch texture to move as a whole.
        GLuint scratch = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &scratch);
        glTextureStorage2D(scratch, 1, GL_RGBA8, c.w, c.h);
        glCopyImageSubData(source.glName(), GL_TEXTURE_2D, 0, c.sx, c.sy, 0, scratch, GL_TEXTURE_2D, 0, 0, 0, 0, c.w,
                           c.h, 1);
        glCopyImageSubData(scratch, GL_TEXTURE_2D, 0, 0, 0, 0, dest.glName(), GL_TEXTURE_2D, 0, c.dx, c.dy, 0, c.w, c.h,
                           1);
        glDeleteTextures(1, &scratch);
        return;
    }
    glCopyImageSubData(source.glName(), GL_TEXTURE_2D, 0, c.sx, c.sy, 0, dest.glName(), GL_TEXTURE_2D, 0, c.dx, c.dy, 0,
                       c.w, c.h, 1);
}

void copyTexture(const Texture& source, Texture& dest) {
    if (source.width() == dest.width() && source.height() == dest.height()) {
        copyTextureRegion(source, 0, 0, source.width(), source.height(), dest, 0, 0);
        return;
    }
    ++gpu::passCounts().copies;
    dest.noteWritten(std::nullopt);
    GLuint framebuffers[2];
    glCreateFramebuffers(2, framebuffers);
    glNamedFramebufferTexture(framebuffers[0], GL_COLOR_ATTACHMENT0, source.glName(), 0);
    glNamedFramebufferTexture(framebuffers[1], GL_COLOR_ATTACHMENT0, dest.glName(), 0);
    // A blit obeys the scissor box, so one left by an earlier draw would cut the copy short.
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(framebuffers[0], framebuffers[1], 0, 0, source.width(), source.height(), 0, 0, dest.width(),
                           dest.height(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glDeleteFramebuffers(2, framebuffers);
}

Image readTexture(const Texture& texture, int mipLevel) {
    if (!texture.glName() || mipLevel < 0 || mipLevel >= texture.mipLevels()) return {};
    // Each level halves the sides, but none drops below 1: a 5 x 3 texture at level 2 is 1 x 1,
    // although 3 >> 2 is 0.
    Image image(std::max(1, texture.width() >> mipLevel), std::max(1, texture.height() >> mipLevel));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture.glName(), mipLevel, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(image.pixels.size()),
                      image.pixels.data());
    return image;
}

}  // namespace platform
