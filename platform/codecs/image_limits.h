#pragma once

#include <cstdint>
#include <string>

#include "platform/image/image.h"

namespace platform {

// Decoders refuse images beyond these (and kMaxImageSide) before allocating anything for their
// pixels: a hostile header must not make the program reserve gigabytes.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

// What a caller can take: an image beyond either limit is refused from its header, before any
// pixel is decoded. Limits above the decoders' own maxima above are lowered to them.
struct ImageLimits {
    std::uint32_t maxSide = kMaxImageSide;
    std::uint64_t maxPixels = kMaxImagePixels;
};

constexpr bool imageSizeAllowed(std::uint64_t width, std::uint64_t height, const ImageLimits& limits = {}) {
    const std::uint64_t side = limits.maxSide < kMaxImageSide ? limits.maxSide : kMaxImageSide;
    const std::uint64_t pixels = limits.maxPixels < kMaxImagePixels ? limits.maxPixels : kMaxImagePixels;
    return width > 0 && height > 0 && width <= side && height <= side && width * height <= pixels;
}

// Why an image of that size is refused ("16384 x 16384 is larger than ..."), for messages.
std::string imageSizeRefusal(std::uint64_t width, std::uint64_t height, const ImageLimits& limits);

}  // namespace platform
