#pragma once

#include "platform/codecs/image_limits.h"
#include "platform/core/result.h"
#include "platform/files/bytes.h"
#include "platform/image/image.h"

namespace platform {

// A baseline or progressive JPEG in colour, greyscale or CMYK/YCCK becomes 8-bit RGBA (opaque),
// bottom row first. Corrupt, truncated or oversized data is a failure: a file that ends early is
// refused rather than shown with its missing part filled in grey. An image beyond the limits is
// refused from its frame header, before any pixel is decoded.
Result<Image> decodeJpeg(ByteView bytes, const ImageLimits& limits = {});

}  // namespace platform
