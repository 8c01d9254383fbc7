#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/result.h"
#include "platform/image/image.h"
#include "platform/math/vec.h"

namespace platform {

enum class TextureWrap { Clamp, Repeat, Mirror };
enum class TextureFilter { Point, Bilinear };
// Whether a CPU image keeps a chain of smaller copies for sampling at a distance, rebuilt on
// every upload.
enum class MipLevels { None, Generated };

// What was written to a texture after a given write: nothing, a region (in texels, the union of
// the writes' regions) or the whole texture.
struct WrittenRegion {
    enum class Kind { Nothing, Region, Whole };
    Kind kind = Kind::Nothing;
    PixelRect region;
};

// A 2D RGBA8 texture on the GPU. Not copyable: textures are shared through std::shared_ptr
// (the factories make them so), and the GL name is freed with the last holder.
class Texture {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    std::uint32_t glName() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    explicit operator bool() const { return m_name != 0; }

    TextureWrap wrap() const { return m_wrap; }
    void setWrap(TextureWrap wrap);
    TextureFilter filter() const { return m_filter; }
    void setFilter(TextureFilter filter);
    int mipLevels() const { return m_mipLevels; }

    // Every write to the texture (a draw into it, a copy or an upload onto it, a kernel that
    // binds it as an image) counts, with the region it wrote: a reader that keeps what it made
    // of the texture redoes only what changed since the count it last saw.
    std::uint64_t writeCount() const { return m_writes.count; }
    WrittenRegion writtenSince(std::uint64_t count) const;
    // A write of the region (clipped to the texture), or of the whole texture.
    void noteWritten(std::optional<PixelRect> region) const;

protected:
    Texture() = default;
    Status allocate(int width, int height, int mipLevels);

    std::uint32_t m_name = 0;
    int m_width = 0;
    int m_height = 0;
    int m_mipLevels = 1;
    TextureWrap m_wrap = TextureWrap::Clamp;
    TextureFilter m_filter = TextureFilter::Bilinear;

private:
    // The regions of the latest writes, the newest at (count - 1) % kRemembered; a write of the
    // whole texture is kept as nothing.
    static constexpr std::size_t kRemembered = 32;
    struct WriteLog {
        std::uint64_t count = 0;
        std::array<std::optional<PixelRect>, kRemembered> regions{};
    };
    mutable WriteLog m_writes;
};

struct RenderTargetOptions {
    bool randomWrite = false;  // usable as an image in compute kernels
    bool depth = false;        // with a depth buffer, for cameras that draw 3D scenes
    TextureWrap wrap = TextureWrap::Clamp;
    TextureFilter filter = TextureFilter::Bilinear;
};

// A texture that can be drawn into.
class RenderTarget : public Texture {
public:
    static Result<std::shared_ptr<RenderTarget>> create(int width, int height, RenderTargetOptions options = {});
    ~RenderTarget() override;

    bool randomWrite() const { return m_options.randomWrite; }
    bool hasDepth() const { return m_depth != 0; }
    std::uint32_t framebuffer() const { return m_framebuffer; }
    // Fills every pixel (and the depth, when there is one).
    void clear(Color color);

    struct Private {
        explicit Private() = default;
    };
    explicit RenderTarget(Private) {}

private:
    RenderTargetOptions m_options;
    std::uint32_t m_framebuffer = 0;
    std::uint32_t m_depth = 0;
};

// A texture with a copy of its pixels in memory: changes to the pixels reach the GPU on apply().
class CpuImage : public Texture {
public:
    // A transparent black image.
    static Result<std::shared_ptr<CpuImage>> create(int width, int height, MipLevels mips = MipLevels::None);
    static Result<std::shared_ptr<CpuImage>> fromImage(const Image& image, MipLevels mips = MipLevels::None);

    Image& pixels() { return m_pixels; }
    const Image& pixels() const { return m_pixels; }
    // Replaces the pixels (and the size, when it differs) and uploads them.
    Status setPixels(const Image& image);
    // Reads a region of a texture on the GPU into the pixels, its lower left corner landing at
    // (destX, destY). The region is clipped to both images.
    void readPixels(const Texture& source, PixelRect region, int destX, int destY);
    // Uploads the pixels (and rebuilds the mip levels).
    void apply();

    struct Private {
        explicit Private() = default;
    };
    explicit CpuImage(Private) {}

private:
    Image m_pixels;
};

// Copies a region of one texture to another on the GPU, clipped to both (a region that falls
// outside either copies only what lies inside, or nothing). Source and destination may be the
// same texture, even with overlapping regions.
void copyTextureRegion(const Texture& source, int srcX, int srcY, int width, int height, Texture& dest, int destX,
                       int destY);
// Copies a whole texture onto another of any size (scaled bilinearly when the sizes differ).
void copyTexture(const Texture& source, Texture& dest);
// The texture's pixels (of one mip level) read back from the GPU.
Image readTexture(const Texture& texture, int mipLevel = 0);

}  // namespace platform
