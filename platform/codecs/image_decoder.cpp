#include "platform/codecs/image_decoder.h"

#include <algorithm>

#include "platform/codecs/image_header.h"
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

Result<Image> decodeImage(ByteView bytes, const ImageLimits& limits) {
    // A header the probe cannot read is left to the decoder, which tolerates a little more
    // (stray bytes between JPEG segments) and checks the size itself before decoding.
    const ImageFormat format = sniffImageFormat(bytes);
    if (Result<ImageSize> size = readImageSize(bytes); size && !imageSizeAllowed(size->width, size->height, limits))
        return fail(imageSizeRefusal(size->width, size->height, limits));
    switch (format) {
        case ImageFormat::Png:
            return decodePng(bytes, limits);
        case ImageFormat::Jpeg:
            return decodeJpeg(bytes, limits);
        case ImageFormat::Unknown:
            break;
    }
    if (bytes.empty()) return fail("not an image: no data");
    return fail("not an image: neither PNG nor JPEG");
}

}  // namespace platform
