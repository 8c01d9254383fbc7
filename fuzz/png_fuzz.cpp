// The PNG header probe and decoder on arbitrary bytes: each must fail cleanly or agree with the
// other, and nothing beyond the limits may be decoded.
#include <cstddef>
#include <cstdint>

#include "fuzz/image_fuzz_check.h"
#include "platform/codecs/image_decoder.h"
#include "platform/codecs/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::ByteView bytes(data, size);
    const platform::Result<platform::ImageSize> claimed = platform::readPngSize(bytes);
    gesso_fuzz::checkDecoded(platform::decodePng(bytes, gesso_fuzz::kImageLimits), claimed);
    gesso_fuzz::checkDecoded(platform::decodeImage(bytes, gesso_fuzz::kImageLimits), claimed);
    return 0;
}
