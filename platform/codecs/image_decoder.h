#pragma once

#include "platform/codecs/image_limits.h"
#include "platform/core/result.h"
#include "platform/files/bytes.h"
#include "platform/image/image.h"

namespace platform {

enum class ImageFormat { Unknown, Png, Jpeg };

// The format the bytes start with, by their signature (not by any file name).
ImageFormat sniffImageFormat(ByteView bytes);

// Decodes a PNG or JPEG, whichever the bytes are, into 8-bit RGBA, bottom row first. The size
// the header claims is checked against the limits first: a small file that claims a huge image
// is refused without decoding it.
Result<Image> decodeImage(ByteView bytes, const ImageLimits& limits = {});

}  // namespace platform
