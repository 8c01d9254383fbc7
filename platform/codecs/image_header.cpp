#include "platform/codecs/image_header.h"

#include <string>

#include "platform/codecs/image_decoder.h"
#include "platform/codecs/image_limits.h"

namespace platform {

namespace {

std::uint32_t bigEndian16(ByteView bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 8 | bytes[at + 1];
}

std::uint32_t bigEndian32(ByteView bytes, std::size_t at) {
    return bigEndian16(bytes, at) << 16 | bigEndian16(bytes, at + 2);
}

// Start-of-frame markers: C0 to CF except C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning).
bool isFrameMarker(std::uint8_t marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool hasNoLength(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7); }

}  // namespace

std::string imageSizeRefusal(std::uint64_t width, std::uint64_t height, const ImageLimits& limits) {
    const std::uint64_t side = limits.maxSide < kMaxImageSide ? limits.maxSide : kMaxImageSide;
    const std::uint64_t pixels = limits.maxPixels < kMaxImagePixels ? limits.maxPixels : kMaxImagePixels;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) return "the image claims a size of " + size;
    if (width > side || height > side)
        return "the image is " + size + ", a side may be at most " + std::to_string(side) + " pixels";
    return "the image is " + size + ", at most " + std::to_string(pixels) + " pixels are allowed";
}

Result<ImageSize> readPngSize(ByteView bytes) {
    if (sniffImageFormat(bytes) != ImageFormat::Png) return fail("not a PNG");
    // The signature, then the IHDR chunk first: length 13, type, width, height.
    if (bytes.size() < 24) return fail("the PNG header is cut short");
    if (bigEndian32(bytes, 8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return fail("the PNG does not start with its header chunk");
    const std::uint32_t width = bigEndian32(bytes, 16);
    const std::uint32_t height = bigEndian32(bytes, 20);
    // PNG sizes are at most 2^31 - 1.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return fail("the PNG header claims a size of " + std::to_string(width) + " x " + std::to_string(height));
    return ImageSize{width, height};
}

Result<ImageSize> readJpegSize(ByteView bytes) {
    if (bytes.size() < 2 || bytes[0] != 0xff || bytes[1] != 0xd8) return fail("not a JPEG");
    std::size_t at = 2;
    while (true) {
        // A marker is 0xff (any number of them, as fill) and a code.
        if (at >= bytes.size() || bytes[at] != 0xff) return fail("the JPEG has no frame header");
        while (at < bytes.size() && bytes[at] == 0xff) ++at;
        if (at >= bytes.size()) return fail("the JPEG has no frame header");
        const std::uint8_t marker = bytes[at++];
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda || marker == 0x00)
            return fail("the JPEG has no frame header");  // image data or the end before any frame
        if (hasNoLength(marker)) continue;
        if (at + 2 > bytes.size()) return fail("the JPEG has no frame header");
        const std::uint32_t length = bigEndian16(bytes, at);
        if (length < 2) return fail("the JPEG has a malformed segment");
        if (isFrameMarker(marker)) {
            // Precision, height, width.
            if (length < 7 || at + 7 > bytes.size()) return fail("the JPEG frame header is cut short");
            const std::uint32_t height = bigEndian16(bytes, at + 3);
            const std::uint32_t width = bigEndian16(bytes, at + 5);
            // A height of 0 would be given later by a DNL marker, which the decoder does not take.
            if (width == 0 || height == 0)
                return fail("the JPEG frame header claims a size of " + std::to_string(width) + " x " +
                            std::to_string(height));
            return ImageSize{width, height};
        }
        at += length;
    }
}

Result<ImageSize> readImageSize(ByteView bytes) {
    switch (sniffImageFormat(bytes)) {
        case ImageFormat::Png:
            return readPngSize(bytes);
        case ImageFormat::Jpeg:
            return readJpegSize(bytes);
        case ImageFormat::Unknown:
            break;
    }
    return fail("not an image: neither PNG nor JPEG");
}

}  // namespace platform
