#pragma once

#include <cstdint>
#include <vector>

#include "platform/codecs/image_limits.h"
#include "platform/core/result.h"
#include "platform/files/bytes.h"
#include "platform/image/image.h"

namespace platform {

// Any PNG (grey, palette, 1 to 16 bits, with or without alpha or a transparent colour,
// interlaced or not) becomes 8-bit RGBA, bottom row first. Corrupt, truncated or oversized
// data is a failure, and so is an image beyond the limits, refused from its header before any
// pixel is decoded.
Result<Image> decodePng(ByteView bytes, const ImageLimits& limits = {});

// An 8-bit RGBA PNG of the image (bottom row first in memory, top row first in the file).
Result<Bytes> encodePng(const Image& image);

// An 8-bit RGB PNG of the image, its alpha left out (for pictures that are data, such as normal
// maps, whose readers expect three channels).
Result<Bytes> encodePngRgb(const Image& image);

// A 16-bit greyscale PNG of width x height values (bottom row first in memory, top row first in
// the file), for data such as heights that 8 bits would put in steps.
Result<Bytes> encodePngGrey16(int width, int height, const std::vector<std::uint16_t>& values);

}  // namespace platform
