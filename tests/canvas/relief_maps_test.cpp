#include "canvas/relief_maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

using gesso::decodeHeights;
using gesso::makeReliefMaps;

TEST(ReliefMaps, HeightTexelsDecodeToSixteenBitsAndBothBlanksToZero) {
    const platform::Bytes texels = {
        255, 255, 255,  0,     // a composite's blank clear
        0,   0,   0,    0,     // a layer's blank clear
        9,   0,   0x34, 0x12,  // low byte in blue, high in alpha; red and green are not height
        255, 255, 255,  255,   // the thickest paint
        0,   0,   255,  0,     // 255 with other channels: real paint, not the blank
    };
    EXPECT_EQ(decodeHeights(texels), (std::vector<std::uint16_t>{0, 0, 0x1234, 65535, 255}));
}

// A ridge running up the canvas, its height a smooth bump across x, resampled to twice the size.
TEST(ReliefMaps, TheNormalMapLeansAwayFromTheRidgeAndIsFlatOnBarePaper) {
    const int w = 64, h = 32;
    std::vector<std::uint16_t> heights(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 20; x < 44; ++x) {
            const double t = (x - 32) / 12.0;
            heights[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint16_t>(std::lround(6000 * (1 - t * t)));
        }
    const auto maps = makeReliefMaps(w, h, heights, w * 2, h * 2);
    ASSERT_EQ(maps.width, w * 2);
    ASSERT_EQ(maps.height, h * 2);
    ASSERT_EQ(maps.normals.width, w * 2);
    const int row = h;
    auto normal = [&](int x, int c) { return int(maps.normals.at(x, row)[c]); };
    // Bare paper: height 0, the normal straight out of the surface.
    EXPECT_EQ(maps.heights[static_cast<std::size_t>(row) * maps.width + 4], 0);
    EXPECT_EQ(normal(4, 0), 128);
    EXPECT_EQ(normal(4, 1), 128);
    EXPECT_EQ(normal(4, 2), 255);
    // Left flank (rising to +x): red below the middle; right flank: above; the top is flat.
    EXPECT_LT(normal(50, 0), 120);
    EXPECT_GT(normal(w * 2 - 51, 0), 136);
    EXPECT_NEAR(normal(64, 0), 128, 1);
    EXPECT_LT(normal(50, 2), 255);
    // Along the ridge nothing changes: green stays in the middle.
    EXPECT_NEAR(normal(50, 1), 128, 1);
    // The resampled height keeps the 16 bits: far more levels across the bump than 8 bits hold.
    std::set<std::uint16_t> levels;
    for (int x = 0; x < maps.width; ++x) levels.insert(maps.heights[static_cast<std::size_t>(row) * maps.width + x]);
    EXPECT_GT(levels.size(), 20u);
    EXPECT_NEAR(*levels.rbegin(), 6000, 20);
}

// A slope too gentle for one 8-bit step of height per texel still turns the normal smoothly.
TEST(ReliefMaps, AGentleSlopeHasNoEightBitSteps) {
    const int w = 256, h = 4;
    std::vector<std::uint16_t> heights(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            heights[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint16_t>(x * x);  // a slope of 2x per texel
    const auto maps = makeReliefMaps(w, h, heights, w, h);
    // The red channel falls step by step, one level at a time, never by a jump.
    int largestJump = 0;
    for (int x = 2; x < w - 2; ++x)
        largestJump =
            std::max(largestJump, std::abs(int(maps.normals.at(x, 1)[0]) - int(maps.normals.at(x - 1, 1)[0])));
    EXPECT_LE(largestJump, 1);
    EXPECT_LT(int(maps.normals.at(w - 3, 1)[0]), int(maps.normals.at(2, 1)[0]) - 10);
}
