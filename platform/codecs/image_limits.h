#pragma once

#include <cstdint>

#include "platform/image/image.h"

namespace platform {

// Decoders refuse images beyond these (and kMaxImageSide) before allocating anything for their
// pixels: a hostile header must not make the program reserve gigabytes.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

constexpr bool imageSizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

}  // namespace platform
