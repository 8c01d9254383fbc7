#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/shader_program.h"
#include "platform/gpu/texture.h"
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

// A vertex stage for test programs: the quad or mesh with its first uv as "v_uv".
extern const char* const kTestVertexStage;
// A draw program from a fragment stage (with kTestVertexStage); fails the test when it does
// not build.
std::shared_ptr<platform::ShaderProgram> makeProgram(const std::string& name, const std::string& fragment);
// A point-sampled, clamped target that starts transparent black.
std::shared_ptr<platform::RenderTarget> makeTarget(int width, int height, platform::RenderTargetOptions options = {});
// An image filled with one colour.
platform::Image solidImage(int width, int height, platform::Color color);

// Turns strict property names off for a scope (the fixture turns them on for every test).
class LenientPropertyNames {
public:
    LenientPropertyNames();
    ~LenientPropertyNames();
    LenientPropertyNames(const LenientPropertyNames&) = delete;
    LenientPropertyNames& operator=(const LenientPropertyNames&) = delete;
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
