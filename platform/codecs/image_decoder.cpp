#include "platform/codecs/image_decoder.h"

#include <algorithm>

#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"

namespace platform {

ImageFormat sniffImageFormat(ByteView bytes) {
    static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin())) return ImageFormat::Png;
    // Start of image followed by the first marker.
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

Result<Image> decodeImage(ByteView bytes) {
    switch (sniffImageFormat(bytes)) {
        case ImageFormat::Png: return decodePng(bytes);
        case ImageFormat::Jpeg: return decodeJpeg(bytes);
        case ImageFormat::Unknown: break;
    }
    if (bytes.empty()) return fail("not an image: no data");
    return fail("not an image: neither PNG nor JPEG");
}

}  // namespace platform
