#include "tests/support/gpu_fixture.h"

#include <memory>
#include <ostream>
#include <string>

#include "platform/gpu/gl_context.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"

namespace testing_support {
namespace {

struct SharedContext {
    std::unique_ptr<platform::HeadlessGlContext> context;
    std::string error;
    bool tried = false;
    // GL objects must go before the context that owns them.
    ~SharedContext() {
        platform::gpu::shutdown();
        context.reset();
    }
};

SharedContext& shared() {
    static SharedContext s;
    return s;
}

}  // namespace

void GpuTest::SetUpTestSuite() {
    SharedContext& s = shared();
    if (s.tried) return;
    s.tried = true;
    auto context = platform::HeadlessGlContext::create();
    if (!context) {
        s.error = context.message();
        return;
    }
    s.context = std::move(*context);
    if (platform::Status ok = platform::gpu::init(64, 64, true); !ok) {
        s.error = ok.message();
        s.context.reset();
    }
    // Misspelt property names fail the test that sets them.
    platform::Material::setStrictProperties(true);
}

void GpuTest::SetUp() {
    if (!shared().context) GTEST_SKIP() << "no GPU context: " << shared().error;
}

platform::Color pixelAt(const platform::Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

platform::Color meanColor(const platform::Image& image, int x, int y, int width, int height) {
    double sum[4] = {0, 0, 0, 0};
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) {
            const std::uint8_t* p = image.at(i, j);
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
    double n = static_cast<double>(width) * height * 255.0;
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n),
            static_cast<float>(sum[3] / n)};
}

bool near(platform::Color a, platform::Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

::testing::AssertionResult colorsNear(const char* actualText, const char* expectedText, platform::Color a,
                                      platform::Color b) {
    if (near(a, b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualText << " is (" << a.r << ", " << a.g << ", " << a.b << ", " << a.a
                                         << "), expected " << expectedText << " = (" << b.r << ", " << b.g << ", "
                                         << b.b << ", " << b.a << ")";
}

}  // namespace testing_support

namespace platform {
void PrintTo(const Color& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
}  // namespace platform
