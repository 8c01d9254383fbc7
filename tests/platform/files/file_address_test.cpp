/*
 * Checks the way from a file address to a local path and on to a decoded image. Accepted addresses
 * have their percent escapes decoded and keep other characters, while those of other schemes or
 * hosts are refused. Loading can therefore fail at the address, at reading or at decoding, and the
 * last test takes each in turn.
 */
#include "platform/files/file_address.h"

#include <gtest/gtest.h>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(FileAddress, GivesThePathOfLocalAddresses) {
    struct Case {
        const char* address;
        const char* path;
    };
    for (const Case& c :
         {Case{"file:///home/u/a.png", "/home/u/a.png"}, Case{"file://localhost/home/u/a.png", "/home/u/a.png"},
          Case{"FILE:///a%20b/%E5%9B%BE.png", "/a b/\xE5\x9B\xBE.png"}, Case{"file:/tmp/x.jpg", "/tmp/x.jpg"},
          Case{"file:///tmp/100%.png", "/tmp/100%.png"},  // a bare '%' stays
          Case{"file:///tmp/a#b?.png", "/tmp/a#b?.png"}, Case{"file://c:/Impastor/lib/a.png", "c:/Impastor/lib/a.png"},
          Case{"file:///d:/x.png", "d:/x.png"}}) {
        Result<std::string> path = pathFromFileAddress(c.address);
        ASSERT_TRUE(path.ok()) << c.address << ": " << path.message();
        EXPECT_EQ(*path, c.path) << c.address;
    }
}

TEST(FileAddress, RefusesWhatIsNotALocalFile) {
    // Decoded, %00 would be a zero byte, which ends a path early in C calls, so the address is
    // refused.
    for (const char* address :
         {"http://example.org/a.png", "file://server/share/a.png", "file://", "/tmp/a.png", "file:///tmp/a%00.png", ""})
        EXPECT_FALSE(pathFromFileAddress(address).ok()) << address;
}

TEST(FileAddress, LoadsAnImageAndReportsEveryFailure) {
    testing_support::TempDir temp;
    Image image(2, 1);
    // Marks the red byte of the second pixel; PNG is lossless, so exactly 200 must come back.
    image.at(1, 0)[0] = 200;
    // The name on disk has a real space, so the load below succeeds only if %20 is decoded.
    ASSERT_TRUE(writeFile(temp.file("pic ture.png"), *encodePng(image)).ok());
    testing_support::writeFileBytes(temp.file("note.png"), "not a picture");

    Result<Image> loaded = loadImageFromAddress("file://" + temp.file("pic%20ture.png"));
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(loaded->width, 2);
    EXPECT_EQ(loaded->at(1, 0)[0], 200);

    EXPECT_FALSE(loadImageFromAddress("file://" + temp.file("absent.png")).ok());
    EXPECT_FALSE(loadImageFromAddress("file://" + temp.file("note.png")).ok());
    EXPECT_FALSE(loadImageFromAddress("https://example.org/a.png").ok());
}

}  // namespace
}  // namespace platform
