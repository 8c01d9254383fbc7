#pragma once

#include <cstdint>

namespace platform {

// Decoders refuse images beyond these before allocating anything for their pixels: a hostile
// header must not make the program reserve gigabytes.
constexpr std::uint32_t kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

constexpr bool imageSizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

}  // namespace platform
