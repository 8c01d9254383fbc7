/*
 * Reads PNG files in two ways and measures how pixels differ. One path goes through the platform's
 * own decoder and the other calls libpng directly with no transforms, so stored depth and channels
 * stay visible. Failures come back as values: an empty image, or a result with ok false and an
 * error text.
 */
#include "tests/support/png_reader.h"

#include <algorithm>
#include <cstdlib>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"

namespace testing_support {

platform::Image readPng(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return {};
    auto image = platform::decodePng(*bytes);
    return image ? std::move(*image) : platform::Image{};
}

RawPng readRawPng(const std::string& path) {
    RawPng out;
    // Closes the file on every return, including the one reached through longjmp.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        out.error = "cannot open " + path;
        return out;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> bytes;
    std::vector<png_bytep> rows;
    // With no handlers given, libpng reports an error by jumping back here, where setjmp then
    // returns nonzero. Objects with destructors, such as the two vectors, are declared above so
    // that the jump does not skip their cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.ok = false;
        out.error = "libpng failed on " + path;
        return out;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.bitDepth = png_get_bit_depth(png, info);
    out.channels = png_get_channels(png, info);
    // The colour bit is clear for grey and for grey with alpha.
    out.grey = (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) == 0;
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    bytes.resize(rowBytes * static_cast<std::size_t>(out.height));
    rows.resize(static_cast<std::size_t>(out.height));
    // libpng writes through these row pointers into one block, so bytes must not be resized after
    // this.
    for (int y = 0; y < out.height; ++y)
        rows[static_cast<std::size_t>(y)] = bytes.data() + rowBytes * static_cast<std::size_t>(y);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    const std::size_t count = static_cast<std::size_t>(out.width) * out.height * out.channels;
    out.samples.resize(count);
    // PNG stores 16-bit samples high byte first: bytes 0x12 and 0x34 become 0x1234, or 4660.
    for (std::size_t i = 0; i < count; ++i)
        out.samples[i] =
            out.bitDepth == 16 ? static_cast<std::uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]) : bytes[i];
    out.ok = true;
    return out;
}

// Alpha is left out, so pixels differing only in opacity give 0.
int channelDifference(const platform::Image& image, int x1, int y1, int x2, int y2) {
    int d = 0;
    for (int c = 0; c < 3; ++c)
        d = std::max(d, std::abs(static_cast<int>(image.at(x1, y1)[c]) - static_cast<int>(image.at(x2, y2)[c])));
    return d;
}

ImageDifference imageDifference(const platform::Image& a, const platform::Image& b) {
    ImageDifference d;
    // 256 is more than two bytes can differ, so a size mismatch exceeds any limit up to 255.
    if (a.width != b.width || a.height != b.height) return {256, 1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = b.at(x, y);
            // Taking the pixel's maximum first counts it once however many channels differ:
            // differences of 0, 5, 2 and 0 give most = 5 and add one to pixels.
            int most = 0;
            for (int ch = 0; ch < 4; ++ch)
                most = std::max(most, std::abs(static_cast<int>(p[ch]) - static_cast<int>(q[ch])));
            d.largest = std::max(d.largest, most);
            d.pixels += most > 0;
        }
    return d;
}

}  // namespace testing_support
