#pragma once

#include "platform/core/result.h"
#include "platform/files/bytes.h"
#include "platform/image/image.h"

namespace platform {

// A baseline or progressive JPEG in colour, greyscale or CMYK/YCCK becomes 8-bit RGBA (opaque),
// bottom row first. Corrupt, truncated or oversized data is a failure: a file that ends early is
// refused rather than shown with its missing part filled in grey.
Result<Image> decodeJpeg(ByteView bytes);

}  // namespace platform
