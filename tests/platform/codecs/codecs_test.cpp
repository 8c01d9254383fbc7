/*
 * Checks the image codecs against small fixture files and images built in memory: PNG and JPEG
 * decoded to RGBA8, RGBA8 and 16-bit grey encoded as PNG, sizes read from the header alone, and
 * formats told apart by their bytes. Expected pixels are given in memory order, where y = 0 is the
 * bottom row, so a codec that skips the flip from a file's top-down rows is noticed. Fixtures are
 * loaded by name and passed on as bytes, and single pixels are read back for comparison. The tests
 * share no state and can run in any order.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/codecs/image_decoder.h"
#include "platform/codecs/image_header.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// A file that can't be read fails the test here and gives empty bytes. That failure matters most
// to the tests that expect a decode to fail, since empty input would satisfy them. It is an EXPECT
// because ASSERT can't be used in a function that returns a value.
Bytes fixture(const std::string& name) {
    Result<Bytes> bytes = readFile(std::string(GESSO_TEST_SOURCE_DIR) + "/platform/codecs/data/" + name);
    EXPECT_TRUE(bytes.ok()) << name;
    return bytes.ok() ? *bytes : Bytes{};
}

using Rgba = std::array<int, 4>;

Rgba pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Rows are counted from the bottom: y = 0 is the last row of the file.
TEST(PngDecoding, EveryLayoutBecomesRgba8BottomRowFirst) {
    struct Case {
        const char* file;
        int width, height;
        int x, y;
        Rgba expected;
    };
    // Grey is copied into three channels, and alpha is 255 where the file has none. The
    // transparent palette entry keeps its red of 255, so colour isn't multiplied by alpha. Both
    // interlaced samples fit red = 20 x column and green = 20 x file row: x = 3, y = 8 is file row
    // 0, giving 60 and 0; x = 8, y = 0 is file row 8, giving 160 and 160.
    for (const Case& c : {
             Case{"grey8.png", 3, 2, 2, 1, {255, 255, 255, 255}},  // top row, right
             Case{"grey8.png", 3, 2, 1, 1, {128, 128, 128, 255}},
             Case{"grey8.png", 3, 2, 0, 0, {64, 64, 64, 255}},  // bottom row
             Case{"grey1bit.png", 8, 1, 0, 0, {255, 255, 255, 255}},
             Case{"grey1bit.png", 8, 1, 1, 0, {0, 0, 0, 255}},
             Case{"grey-alpha.png", 2, 1, 0, 0, {10, 10, 10, 20}},
             Case{"palette-trns.png", 2, 1, 0, 0, {255, 0, 0, 0}},
             Case{"palette-trns.png", 2, 1, 1, 0, {0, 255, 0, 255}},
             Case{"rgb16.png", 1, 1, 0, 0, {255, 128, 0, 255}},
             Case{"interlaced.png", 9, 9, 3, 8, {60, 0, 7, 255}},  // file row 0
             Case{"interlaced.png", 9, 9, 8, 0, {160, 160, 7, 255}},
         }) {
        Result<Image> image = decodePng(fixture(c.file));
        ASSERT_TRUE(image.ok()) << c.file << ": " << image.message();
        EXPECT_EQ(image->width, c.width) << c.file;
        EXPECT_EQ(image->height, c.height) << c.file;
        EXPECT_EQ(pixel(*image, c.x, c.y), c.expected) << c.file << " at " << c.x << "," << c.y;
    }
}

// Row order is pinned together with the fixture test above: that one fixes the decoder's flip, so
// equal pixels here mean the encoder flips the opposite way.
TEST(PngEncoding, RoundTripsExactlyAndKeepsTheRowOrder) {
    Image image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = image.at(x, y);
            // No product exceeds 200, so none wraps in a byte. Alpha is 0 along x = 0 and y = 0
            // while colour stays: pixel (4, 0) is 200, 0, 3, 0, which shows that colour under full
            // transparency survives.
            p[0] = static_cast<std::uint8_t>(x * 50);
            p[1] = static_cast<std::uint8_t>(y * 100);
            p[2] = 3;
            p[3] = static_cast<std::uint8_t>(x * y * 20);
        }
    Result<Bytes> png = encodePng(image);
    ASSERT_TRUE(png.ok()) << png.message();
    EXPECT_EQ(sniffImageFormat(*png), ImageFormat::Png);
    Result<Image> decoded = decodeImage(*png);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->pixels, image.pixels);
}

TEST(PngEncoding, RefusesImagesWithoutPixels) {
    EXPECT_FALSE(encodePng(Image()).ok());
    // A 4 x 4 image needs 64 bytes but is left with 3, so the encoder has to compare the buffer
    // with the size before it reads rows.
    Image mismatched(4, 4);
    mismatched.pixels.resize(3);
    EXPECT_FALSE(encodePng(mismatched).ok());
}

TEST(PngEncoding, Grey16KeepsEverySampleAndTheRowOrder) {
    // Values that differ in their low byte only, and the extremes: an 8-bit path would merge them.
    const std::vector<std::uint16_t> values = {0, 1, 255, 256, 257, 65535, 40000, 40001, 12345};
    // The first three values are the bottom row. They are read back with the raw reader, because
    // decoding to RGBA8 would drop the low bytes under test.
    Result<Bytes> png = encodePngGrey16(3, 3, values);
    ASSERT_TRUE(png.ok()) << png.message();
    testing_support::TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("h.png"), *png).ok());
    const testing_support::RawPng raw = testing_support::readRawPng(dir.file("h.png"));
    ASSERT_TRUE(raw.ok) << raw.error;
    EXPECT_EQ(raw.bitDepth, 16);
    EXPECT_TRUE(raw.grey);
    EXPECT_EQ(raw.channels, 1);
    // The file's top row is the last row in memory.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(raw.at(x, 2 - y), values[static_cast<std::size_t>(y * 3 + x)]);
    // Nine samples for a 3 x 2 image: too many are refused, not cut off. In the next call the
    // empty list does match 0 x 0, yet an image without pixels is still refused.
    EXPECT_FALSE(encodePngGrey16(3, 2, values).ok());
    EXPECT_FALSE(encodePngGrey16(0, 0, {}).ok());
}

TEST(JpegDecoding, ColourGreyAndCmykBecomeRgba8BottomRowFirst) {
    struct Case {
        const char* file;
        Rgba top, bottom;
    };
    for (const Case& c : {Case{"red-over-blue.jpg", {255, 0, 0, 255}, {0, 0, 255, 255}},
                          Case{"white-over-black-grey.jpg", {255, 255, 255, 255}, {0, 0, 0, 255}},
                          Case{"cyan-over-black-cmyk.jpg", {0, 255, 255, 255}, {0, 0, 0, 255}}}) {
        Result<Image> image = decodeImage(fixture(c.file));
        ASSERT_TRUE(image.ok()) << c.file << ": " << image.message();
        ASSERT_EQ(image->width, 16);
        ASSERT_EQ(image->height, 16);
        // Compare away from the colour edge, with room for the lossy coding.
        Rgba top = pixel(*image, 8, 13);
        Rgba bottom = pixel(*image, 8, 2);
        // The tolerance covers alpha too, so an opaque pixel passes from 243 up.
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(top[static_cast<std::size_t>(i)], c.top[static_cast<std::size_t>(i)], 12) << c.file;
            EXPECT_NEAR(bottom[static_cast<std::size_t>(i)], c.bottom[static_cast<std::size_t>(i)], 12) << c.file;
        }
    }
}

TEST(ImageDecoding, BadInputFailsCleanly) {
    for (const char* file : {"truncated.png", "bad-crc.png", "oversized.png", "truncated.jpg", "corrupt.jpg",
                             "oversized.jpg", "not-an-image.txt"}) {
        Result<Image> image = decodeImage(fixture(file));
        EXPECT_FALSE(image.ok()) << file;
    }
    EXPECT_FALSE(decodeImage(Bytes{}).ok());
    // Shorter than the eight-byte PNG signature. The JPEG bytes below do begin like a real file
    // and then stop inside the next marker.
    EXPECT_FALSE(decodePng(Bytes{0x89, 'P'}).ok());
    EXPECT_FALSE(decodeJpeg(Bytes{0xff, 0xd8, 0xff}).ok());
    // Calling the JPEG decoder directly skips the choice of format, so it must turn down a PNG by
    // itself.
    EXPECT_FALSE(decodeJpeg(fixture("grey8.png")).ok());
}

TEST(ImageDecoding, EveryPrefixOfAValidFileFailsOrDecodes) {
    // A cut anywhere must never crash, leak or report a wrong size; sanitizer builds check the rest.
    for (const char* file : {"interlaced.png", "red-over-blue.jpg"}) {
        Bytes bytes = fixture(file);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            Result<Image> image = decodeImage(ByteView(bytes).first(length));
            // Success is allowed, since a cut may fall after the last pixel data; what is ruled
            // out is success with an empty image.
            if (image.ok()) {
                EXPECT_FALSE(image->empty()) << file << " cut at " << length;
            }
        }
    }
}

TEST(ImageHeader, GivesTheClaimedSizeOrFails) {
    struct Case {
        const char* file;
        std::uint32_t width, height;
    };
    // The oversized files fail to decode in the test above but give their size here: reading the
    // header reports the claim without judging it.
    for (const Case& c : {Case{"grey8.png", 3, 2}, Case{"interlaced.png", 9, 9}, Case{"red-over-blue.jpg", 16, 16},
                          Case{"cyan-over-black-cmyk.jpg", 16, 16}, Case{"oversized.png", 100000, 100000},
                          Case{"oversized.jpg", 60000, 60000}, Case{"claims-16384-square.png", 16384, 16384},
                          Case{"claims-16000-square.jpg", 16000, 16000}}) {
        Result<ImageSize> size = readImageSize(fixture(c.file));
        ASSERT_TRUE(size.ok()) << c.file << ": " << size.message();
        EXPECT_EQ(size->width, c.width) << c.file;
        EXPECT_EQ(size->height, c.height) << c.file;
    }
    EXPECT_FALSE(readImageSize(fixture("not-an-image.txt")).ok());
    // Every cut before the size is complete fails.
    Bytes png = fixture("grey8.png");
    // A PNG's size is complete after 24 bytes: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height.
    for (std::size_t length = 0; length < 24; ++length) EXPECT_FALSE(readImageSize(ByteView(png).first(length)).ok());
    Bytes jpeg = fixture("red-over-blue.jpg");
    // Unlike the PNG's 24, 167 belongs to this fixture, because a JPEG's size sits in a frame
    // header whose place depends on the segments before it. Another fixture needs another number.
    for (std::size_t length = 0; length < 167; ++length) EXPECT_FALSE(readJpegSize(ByteView(jpeg).first(length)).ok());
    EXPECT_FALSE(readPngSize(jpeg).ok());
    EXPECT_FALSE(readJpegSize(png).ok());
}

TEST(ImageDecoding, AClaimBeyondTheLimitsIsRefusedFromTheHeader) {
    // Small files whose headers claim a gigabyte of pixels; their data stops after a few rows,
    // so any attempt to decode them fails for another reason than their size.
    const ImageLimits sheet{8192, 16777216};
    struct Case {
        const char* file;
        const char* size;
    };
    // Both claims break both limits: 16384 x 16384 is 268435456 pixels against 16777216. The
    // message is expected to name the side limit, 8192, and the claimed size, which proves the
    // refusal came from the header.
    for (const Case& c :
         {Case{"claims-16384-square.png", "16384 x 16384"}, Case{"claims-16000-square.jpg", "16000 x 16000"}}) {
        Result<Image> image = decodeImage(fixture(c.file), sheet);
        ASSERT_FALSE(image.ok()) << c.file;
        EXPECT_NE(image.message().find(c.size), std::string::npos) << image.message();
        EXPECT_NE(image.message().find("at most 8192"), std::string::npos) << image.message();
    }
    EXPECT_FALSE(decodePng(fixture("claims-16384-square.png"), sheet).ok());
    EXPECT_FALSE(decodeJpeg(fixture("claims-16000-square.jpg"), sheet).ok());

    // The limits hold exactly: a side or a pixel count at the limit passes, one more does not.
    EXPECT_TRUE(decodeImage(fixture("grey8.png"), ImageLimits{3, 6}).ok());
    // The file is 3 x 2, so its longer side is 3 and it has 6 pixels. Here the side is one too
    // long; in the next call the side fits and the sixth pixel is one too many.
    EXPECT_FALSE(decodeImage(fixture("grey8.png"), ImageLimits{2, 6}).ok());
    Result<Image> tooMany = decodeImage(fixture("grey8.png"), ImageLimits{3, 5});
    ASSERT_FALSE(tooMany.ok());
    EXPECT_NE(tooMany.message().find("at most 5 pixels"), std::string::npos) << tooMany.message();
    EXPECT_TRUE(decodeJpeg(fixture("red-over-blue.jpg"), ImageLimits{16, 256}).ok());
    EXPECT_FALSE(decodeJpeg(fixture("red-over-blue.jpg"), ImageLimits{15, 256}).ok());
}

TEST(ImageDecoding, SniffsTheFormatFromTheBytes) {
    EXPECT_EQ(sniffImageFormat(fixture("grey8.png")), ImageFormat::Png);
    EXPECT_EQ(sniffImageFormat(fixture("red-over-blue.jpg")), ImageFormat::Jpeg);
    EXPECT_EQ(sniffImageFormat(fixture("not-an-image.txt")), ImageFormat::Unknown);
    EXPECT_EQ(sniffImageFormat(Bytes{}), ImageFormat::Unknown);
}

}  // namespace
}  // namespace platform
