#include "platform/gpu/texture.h"

#include <gtest/gtest.h>

#include "platform/gpu/gpu.h"
#include "tests/support/gpu_fixture.h"

using namespace platform;
using testing_support::GpuTest;
using testing_support::makeTarget;
using testing_support::pixelAt;
using testing_support::solidImage;

namespace {

// Every pixel of a w x h texture holds its own coordinates: (x, y, 0, 255).
Image coordinates(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 0;
            p[3] = 255;
        }
    return image;
}

struct CopyCase {
    const char* what;
    int sx, sy, w, h, dx, dy;
};

// What a clipped copy must leave in the destination: the source pixel a destination pixel
// takes, or its old contents.
void expectCopied(const Image& out, const Image& before, const Image& source, const CopyCase& c) {
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int fromX = x - c.dx + c.sx, fromY = y - c.dy + c.sy;
            bool inRegion = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
            bool inSource = fromX >= 0 && fromX < source.width && fromY >= 0 && fromY < source.height;
            const std::uint8_t* want = inRegion && inSource ? source.at(fromX, fromY) : before.at(x, y);
            ASSERT_EQ(out.at(x, y)[0], want[0]) << c.what << " at " << x << "," << y;
            ASSERT_EQ(out.at(x, y)[1], want[1]) << c.what << " at " << x << "," << y;
            ASSERT_EQ(out.at(x, y)[2], want[2]) << c.what << " at " << x << "," << y;
        }
}

}  // namespace

TEST_F(GpuTest, RegionCopyLandsWhereAskedAndClipsToBothTextures) {
    const CopyCase cases[] = {
        {"inside", 1, 2, 4, 3, 6, 5},
        {"off the destination's far corner", 10, 10, 10, 10, 13, 12},
        {"from before the source's origin", -3, -2, 6, 6, 4, 4},
        {"to before the destination's origin", 2, 2, 6, 6, -2, -3},
        {"wholly outside", 0, 0, 4, 4, -8, -8},
        {"empty", 0, 0, 0, 5, 1, 1},
        {"larger than both", -50, -50, 200, 200, -50, -50},
    };
    // The two textures differ in size, so that clipping to one is not clipping to the other.
    const Image sourcePixels = coordinates(20, 18);
    auto source = *CpuImage::fromImage(sourcePixels);
    for (const CopyCase& c : cases) {
        auto dest = makeTarget(16, 14);
        dest->clear({0, 0, 1, 1});
        Image before = readTexture(*dest);
        copyTextureRegion(*source, c.sx, c.sy, c.w, c.h, *dest, c.dx, c.dy);
        expectCopied(readTexture(*dest), before, sourcePixels, c);
    }
}

TEST_F(GpuTest, RegionCopyWithinOneTextureMovesTheRegionWhole) {
    // Overlapping source and destination regions in one texture: a naive copy smears.
    auto texture = makeTarget(16, 16);
    auto start = *CpuImage::fromImage(coordinates(16, 16));
    copyTextureRegion(*start, 0, 0, 16, 16, *texture, 0, 0);
    copyTextureRegion(*texture, 2, 2, 8, 8, *texture, 4, 3);
    expectCopied(readTexture(*texture), start->pixels(), start->pixels(), {"overlapping", 2, 2, 8, 8, 4, 3});
}

TEST_F(GpuTest, ReadBackOfARegionLandsAtTheOffsetInTheCpuImage) {
    auto source = makeTarget(20, 10);
    auto pixels = *CpuImage::fromImage(coordinates(20, 10));
    copyTextureRegion(*pixels, 0, 0, 20, 10, *source, 0, 0);
    auto cpu = *CpuImage::create(8, 8);
    // 10 x 10 from (15, 5) runs off the source (5 x 5 left) and lands at (2, 1): 5 x 5 again.
    cpu->readPixels(*source, {15, 5, 10, 10}, 2, 1);
    const Image& out = cpu->pixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 7 && y >= 1 && y < 6;
            EXPECT_EQ(out.at(x, y)[3], inside ? 255 : 0) << x << "," << y;
            if (inside) {
                EXPECT_EQ(out.at(x, y)[0], 15 + x - 2);
                EXPECT_EQ(out.at(x, y)[1], 5 + y - 1);
            }
        }
    // Reading nothing, or reading from outside, changes nothing.
    Image before = cpu->pixels();
    cpu->readPixels(*source, {30, 30, 4, 4}, 0, 0);
    cpu->readPixels(*source, {0, 0, 4, 4}, 8, 0);
    EXPECT_EQ(cpu->pixels().pixels, before.pixels);
}

TEST_F(GpuTest, CpuPixelsRoundTripThroughTheGpu) {
    Image image = coordinates(13, 7);  // odd width: rows not a multiple of 8 bytes
    image.at(3, 4)[2] = 201;
    image.at(3, 4)[3] = 77;
    auto cpu = *CpuImage::fromImage(image);
    EXPECT_EQ(readTexture(*cpu).pixels, image.pixels);

    cpu->pixels().at(0, 0)[0] = 200;
    cpu->apply();
    EXPECT_EQ(readTexture(*cpu).at(0, 0)[0], 200);

    // New pixels of another size replace the texture.
    ASSERT_TRUE(cpu->setPixels(solidImage(5, 9, {1, 0, 0, 1})));
    EXPECT_EQ(cpu->width(), 5);
    EXPECT_EQ(cpu->height(), 9);
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*cpu), 4, 8), Color(1, 0, 0, 1));
    EXPECT_FALSE(cpu->setPixels(Image{}));
}

TEST_F(GpuTest, MipLevelsAreBuiltFromTheUploadedPixels) {
    auto cpu = *CpuImage::fromImage(solidImage(16, 4, {0, 0.5f, 1, 1}), MipLevels::Generated);
    ASSERT_EQ(cpu->mipLevels(), 5);
    Image smallest = readTexture(*cpu, 4);
    ASSERT_EQ(smallest.width, 1);
    ASSERT_EQ(smallest.height, 1);
    EXPECT_COLOR_NEAR(pixelAt(smallest, 0, 0), Color(0, 0.5f, 1, 1));
    // A later upload rebuilds them.
    ASSERT_TRUE(cpu->setPixels(solidImage(16, 4, {1, 0, 0, 1})));
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*cpu, 4), 0, 0), Color(1, 0, 0, 1));
}

TEST_F(GpuTest, TexturesOfImpossibleSizesFailCleanly) {
    EXPECT_FALSE(RenderTarget::create(0, 10));
    EXPECT_FALSE(RenderTarget::create(100000, 10));
    EXPECT_FALSE(CpuImage::create(-1, 5));
    EXPECT_FALSE(CpuImage::fromImage(Image{}));
}

// What a reader that kept its picture of a texture learns of the writes since it last looked.
TEST_F(GpuTest, ATextureTellsTheRegionsWrittenSinceACount) {
    auto target = makeTarget(64, 32);
    auto source = makeTarget(64, 32);
    ASSERT_TRUE(target && source);
    using Kind = WrittenRegion::Kind;
    const std::uint64_t start = target->writeCount();
    EXPECT_EQ(target->writtenSince(start).kind, Kind::Nothing);

    // Two region copies: the union of their regions (the second clipped to the texture).
    copyTextureRegion(*source, 0, 0, 4, 4, *target, 10, 5);
    copyTextureRegion(*source, 0, 0, 20, 20, *target, 50, 20);
    WrittenRegion two = target->writtenSince(start);
    EXPECT_EQ(two.kind, Kind::Region);
    EXPECT_EQ(two.region, (PixelRect{10, 5, 54, 27}));
    // Since the first copy: the second alone.
    EXPECT_EQ(target->writtenSince(start + 1).region, (PixelRect{50, 20, 14, 12}));

    // A draw into all of it, a blit, a clear and a change of filter are writes of the whole.
    struct Case {
        const char* what;
        void (*write)(RenderTarget& t, const RenderTarget& s);
    };
    const Case cases[] = {
        {"a blit", [](RenderTarget& t, const RenderTarget& s) { gpu::blit(&s, t); }},
        {"a clear",
         [](RenderTarget& t, const RenderTarget&) {
             t.clear({0, 0, 0, 1});
         }},
        {"a whole copy", [](RenderTarget& t, const RenderTarget& s) { copyTexture(s, t); }},
        {"another filter",
         [](RenderTarget& t, const RenderTarget&) {
             t.setFilter(t.filter() == TextureFilter::Point ? TextureFilter::Bilinear : TextureFilter::Point);
         }},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = target->writeCount();
        c.write(*target, *source);
        EXPECT_EQ(target->writtenSince(before).kind, Kind::Whole) << c.what;
    }

    // A scissored draw writes only the scissor's box.
    const std::uint64_t before = target->writeCount();
    gpu::setScissor(PixelRect{8, 8, 16, 8});
    gpu::blit(source.get(), *target);
    gpu::setScissor(std::nullopt);
    EXPECT_EQ(target->writtenSince(before).region, (PixelRect{8, 8, 16, 8}));

    // More writes than are remembered: the whole, as the regions between are not known.
    const std::uint64_t old = target->writeCount();
    for (int i = 0; i < 40; ++i) copyTextureRegion(*source, 0, 0, 1, 1, *target, i, 0);
    EXPECT_EQ(target->writtenSince(old).kind, Kind::Whole);
    EXPECT_EQ(target->writtenSince(target->writeCount() - 3).region, (PixelRect{37, 0, 3, 1}));
}
