#pragma once

#include <cstdint>

#include "platform/core/result.h"
#include "platform/files/bytes.h"

namespace platform {

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size a PNG (its IHDR chunk) or a JPEG (its first frame header) claims, read from the
// bytes without decoding anything. Fails for other data and for a header that is cut short or
// malformed. The claim is only a claim: the decoders check the data that follows.
Result<ImageSize> readPngSize(ByteView bytes);
Result<ImageSize> readJpegSize(ByteView bytes);
// Whichever of the two the bytes are.
Result<ImageSize> readImageSize(ByteView bytes);

}  // namespace platform
