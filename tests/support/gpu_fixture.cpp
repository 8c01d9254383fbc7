/*
 * Creates the GL context on first need, keeps it until the process exits, and gives tests helpers
 * to build inputs and judge pixels. Suite setup fills a shared record, and each test's setup reads
 * it to decide between skipping and resetting device state. Helpers that can fail report through
 * googletest and return null, so a caller has to check before use. Colours pass between 8-bit
 * pixels and floats, and the comparisons allow for that rounding.
 */
#include "tests/support/gpu_fixture.h"

#include <memory>
#include <ostream>
#include <string>

#include "platform/gpu/gl_context.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"

namespace testing_support {
namespace {

// The outcome of the single attempt. A null context means tests skip, and error holds the reason
// they show.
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

// A function-local static is built on first call and destroyed at normal exit, which is when the
// device shuts down.
SharedContext& shared() {
    static SharedContext s;
    return s;
}

}  // namespace

// googletest calls this once per suite, so tried makes later suites share the first result, even a
// failed one, instead of trying again.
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
    // A context without a working device is dropped, because SetUp looks only at the context
    // pointer to decide whether to skip.
    if (platform::Status ok = platform::gpu::init(64, 64, true); !ok) {
        s.error = ok.message();
        s.context.reset();
    }
    // Misspelt property names fail the test that sets them.
    platform::Material::setStrictProperties(true);
}

void GpuTest::SetUp() {
    // GTEST_SKIP returns from SetUp, so none of the GL calls below run without a context.
    if (!shared().context) GTEST_SKIP() << "no GPU context: " << shared().error;
    // A GL error fails the test at the call that caused it (the driver reports synchronously).
    platform::setGlErrorHandler([](const std::string& message) { ADD_FAILURE() << "GL error: " << message; });
    // Each test starts from the same device state, whatever the one before left.
    platform::gpu::setScissor(std::nullopt);
    platform::gpu::setRenderTarget(nullptr);
}

// Has no #version line, since makeProgram puts one in front. A fragment stage reads v_uv by
// declaring a matching input.
const char* const kTestVertexStage = R"(
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0);
}
#endif
)";

std::shared_ptr<platform::ShaderProgram> makeProgram(const std::string& name, const std::string& fragment) {
    // Both stages share one text, separated by the VERTEX and FRAGMENT guards. The fragment must
    // not bring its own #version, which has to come first. The newline before #endif keeps the
    // directive on its own line when the fragment lacks a final newline.
    auto program = platform::ShaderProgram::fromText(
        name, std::string("#version 450 core\n") + kTestVertexStage + "#ifdef FRAGMENT\n" + fragment + "\n#endif\n");
    EXPECT_TRUE(program) << program.message();
    return program ? *program : nullptr;
}

std::shared_ptr<platform::RenderTarget> makeTarget(int width, int height, platform::RenderTargetOptions options) {
    // Replaces whatever filter the caller put in options.
    options.filter = platform::TextureFilter::Point;
    auto target = platform::RenderTarget::create(width, height, options);
    EXPECT_TRUE(target) << target.message();
    return target ? *target : nullptr;
}

platform::Image solidImage(int width, int height, platform::Color color) {
    platform::Image image(width, height);
    // Adding 0.5 before the cast rounds to nearest: 0.5 * 255 + 0.5 = 128. Channels are expected
    // in 0..1.
    const std::uint8_t c[4] = {
        static_cast<std::uint8_t>(color.r * 255 + 0.5f), static_cast<std::uint8_t>(color.g * 255 + 0.5f),
        static_cast<std::uint8_t>(color.b * 255 + 0.5f), static_cast<std::uint8_t>(color.a * 255 + 0.5f)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = c[i % 4];
    return image;
}

// The destructor sets strict mode to true instead of restoring the earlier value, so an inner
// scope ends leniency for an outer one too.
LenientPropertyNames::LenientPropertyNames() { platform::Material::setStrictProperties(false); }
LenientPropertyNames::~LenientPropertyNames() { platform::Material::setStrictProperties(true); }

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
    // Dividing by area times 255 averages and scales in one step: two pixels with red 0 and 255
    // give 255 / 510 = 0.5. An empty rectangle gives 0 / 0, a NaN that near() rejects.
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
// Must stay in Color's own namespace, where googletest finds it by argument-dependent lookup.
void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace platform
