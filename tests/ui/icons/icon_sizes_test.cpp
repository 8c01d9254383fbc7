#include "ui/icons/icon_sizes.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using gesso::iconResourceName;
using gesso::iconScaleForDpi;

TEST(IconSizes, TakeTheRasterNearestTheDensity) {
    struct Case {
        float dpi;
        int scale;
    };
    const Case cases[] = {
        {96, 1},
        {120, 1},
        {144, 2},  // half way between 1x and 2x goes up: shrinking stays sharp
        {192, 2},
        {239, 2},
        {240, 3},
        {288, 3},
        {420, 3},  // a phone beyond 3x takes the largest there is
        {0, 1},
        {-40, 1},
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 1},  // no density known: as at 96 dpi
    };
    for (const Case& c : cases) EXPECT_EQ(iconScaleForDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(IconSizes, NameTheRasterAsTheBuildWritesIt) {
    EXPECT_EQ(iconResourceName("brushes", 96), "icons/brushes@1x");
    EXPECT_EQ(iconResourceName("picker_image", 192), "icons/picker_image@2x");
    EXPECT_EQ(iconResourceName("scene_back", 420), "icons/scene_back@3x");
    EXPECT_EQ(iconResourceName("e", 0), "icons/e@1x");
    // The old spelling that start-up asks for is the folder icon.
    EXPECT_EQ(iconResourceName("floder", 144), "icons/folder@2x");
}

}  // namespace
