#pragma once

#include <cstddef>

#include "platform/codecs/image_header.h"
#include "platform/codecs/image_limits.h"
#include "platform/image/image.h"

namespace gesso_fuzz {

// Small limits, so that no input makes a decoder allocate much: at most 1 MB of pixels.
inline constexpr platform::ImageLimits kImageLimits{1024, 262144};

// A decoded image must be what its header claims, within the limits, with all its pixels.
inline void checkDecoded(const platform::Result<platform::Image>& image,
                         const platform::Result<platform::ImageSize>& claimed) {
    if (!image) return;
    const std::size_t pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    if (image->empty() || !platform::imageSizeAllowed(image->width, image->height, kImageLimits) ||
        image->pixels.size() != pixels * 4)
        __builtin_trap();
    if (claimed && (claimed->width != static_cast<std::uint32_t>(image->width) ||
                    claimed->height != static_cast<std::uint32_t>(image->height)))
        __builtin_trap();
}

}  // namespace gesso_fuzz
