#pragma once

#include "platform/core/result.h"
#include "platform/files/bytes.h"
#include "platform/image/image.h"

namespace platform {

enum class ImageFormat { Unknown, Png, Jpeg };

// The format the bytes start with, by their signature (not by any file name).
ImageFormat sniffImageFormat(ByteView bytes);

// Decodes a PNG or JPEG, whichever the bytes are, into 8-bit RGBA, bottom row first.
Result<Image> decodeImage(ByteView bytes);

}  // namespace platform
