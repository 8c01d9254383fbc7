#pragma once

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

}  // namespace platform
