#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/image/image.h"
#include "platform/math/vec.h"

namespace testing_support {

// Makes one headless GL context for the whole test binary and the GPU device on it. GPU tests
// derive from this; they skip, saying why, on a machine where no context can be made.
class GpuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

// The pixel of an image as 0..1 floats.
platform::Color pixelAt(const platform::Image& image, int x, int y);
// Mean colour of a rectangle of an image.
platform::Color meanColor(const platform::Image& image, int x, int y, int width, int height);
// True when every channel is within tolerance (0..1 units).
bool near(platform::Color a, platform::Color b, float tolerance = 2.0f / 255.0f);
// For EXPECT_PRED_FORMAT2: colours equal within two 8-bit steps, both printed when not.
::testing::AssertionResult colorsNear(const char* actualText, const char* expectedText, platform::Color actual,
                                      platform::Color expected);

}  // namespace testing_support

#define EXPECT_COLOR_NEAR(actual, expected) EXPECT_PRED_FORMAT2(::testing_support::colorsNear, actual, expected)

// Prints colours in failure messages.
namespace platform {
void PrintTo(const Color& c, std::ostream* os);
}
