#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The largest side of any image the program makes, reads or shows: a texture or render target
// (the GPU may allow less, see gpu::maxTextureSide), a decoded file, the window.
inline constexpr int kMaxImageSide = 16384;

// Pixels in memory: 8-bit RGBA, 4 bytes a pixel, bottom row first (the GPU's order and the
// order of the program's own file formats).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

}  // namespace platform
