#include "platform/gpu/gpu.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gpu/compute_program.h"
#include "platform/gpu/material.h"
#include "platform/gpu/shader_program.h"
#include "platform/gpu/texture.h"
#include "tests/support/gpu_fixture.h"

using namespace platform;
using testing_support::GpuTest;
using testing_support::meanColor;
using testing_support::pixelAt;

namespace {

// Vertex stage shared by the test programs.
constexpr const char* kVertex = R"(
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() { v_uv = a_uv; gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0); }
#endif
)";

std::shared_ptr<ShaderProgram> program(const std::string& name, const std::string& fragment) {
    auto p = ShaderProgram::fromText(name, std::string("#version 450 core\n") + kVertex + "#ifdef FRAGMENT\n" + fragment + "\n#endif\n");
    EXPECT_TRUE(p) << p.message();
    return p ? *p : nullptr;
}

std::shared_ptr<RenderTarget> target(int w, int h, bool randomWrite = false) {
    auto t = RenderTarget::create(w, h, {randomWrite, false, TextureWrap::Clamp, TextureFilter::Point});
    EXPECT_TRUE(t) << t.message();
    return *t;
}

constexpr const char* kFill = R"(
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; })";

}  // namespace

TEST_F(GpuTest, FillBlitWritesItsColourEverywhere) {
    auto dest = target(37, 21);
    Material fill(program("fill", kFill));
    fill.setColor("_Color", {0.25f, 0.5f, 0.75f, 1});
    gpu::blit(nullptr, *dest, &fill);
    Image out = readTexture(*dest);
    EXPECT_COLOR_NEAR(pixelAt(out, 0, 0), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_COLOR_NEAR(pixelAt(out, 36, 20), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_COLOR_NEAR(meanColor(out, 0, 0, 37, 21), Color(0.25f, 0.5f, 0.75f, 1));
}

TEST_F(GpuTest, BlitReadsTheSourceAsMainTexAndScissorLimitsIt) {
    Image src(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = src.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 32);
            p[1] = static_cast<std::uint8_t>(y * 32);
            p[2] = 0;
            p[3] = 255;
        }
    auto source = *CpuImage::fromImage(src);
    source->setFilter(TextureFilter::Point);
    auto dest = target(8, 8);
    Material invert(program("invert", R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { vec4 c = texture(_MainTex, v_uv); fragColor = vec4(1.0 - c.rgb, c.a); })"));
    gpu::blit(source.get(), *dest, &invert);
    Image out = readTexture(*dest);
    EXPECT_COLOR_NEAR(pixelAt(out, 3, 5), Color(1 - 96 / 255.0f, 1 - 160 / 255.0f, 1, 1));

    dest->clear({0, 0, 0, 0});
    gpu::setScissor(PixelRect{2, 2, 3, 3});
    gpu::blit(source.get(), *dest, &invert);
    gpu::setScissor(std::nullopt);
    out = readTexture(*dest);
    EXPECT_COLOR_NEAR(pixelAt(out, 1, 1), Color(0, 0, 0, 0));
    EXPECT_COLOR_NEAR(pixelAt(out, 5, 5), Color(0, 0, 0, 0));
    EXPECT_GT(pixelAt(out, 2, 2).a, 0.9f);
    EXPECT_GT(pixelAt(out, 4, 4).a, 0.9f);
}

TEST_F(GpuTest, FourOutputBlitWritesAllFour) {
    std::shared_ptr<RenderTarget> t[4] = {target(4, 4), target(4, 4), target(4, 4), target(4, 4)};
    Material mrt(program("mrt", R"(
layout(location = 0) out vec4 o0;
layout(location = 1) out vec4 o1;
layout(location = 2) out vec4 o2;
layout(location = 3) out vec4 o3;
void main() { o0 = vec4(1, 0, 0, 1); o1 = vec4(0, 1, 0, 1); o2 = vec4(0, 0, 1, 1); o3 = vec4(1, 1, 1, 0.5); })"));
    RenderTarget* dests[4] = {t[0].get(), t[1].get(), t[2].get(), t[3].get()};
    gpu::blitMulti(nullptr, dests, mrt);
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*t[0]), 1, 1), Color(1, 0, 0, 1));
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*t[1]), 1, 1), Color(0, 1, 0, 1));
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*t[2]), 1, 1), Color(0, 0, 1, 1));
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*t[3]), 3, 3), Color(1, 1, 1, 0.5f));
}

TEST_F(GpuTest, RegionCopyLandsWhereAskedAndClipsAtTheEdges) {
    auto src = target(16, 16);
    src->clear({1, 0, 0, 1});
    auto dest = target(16, 16);
    dest->clear({0, 0, 1, 1});
    copyTextureRegion(*src, 0, 0, 4, 4, *dest, 2, 3);
    copyTextureRegion(*src, 10, 10, 10, 10, *dest, 14, 14);  // runs off both; clipped to 2 x 2
    copyTextureRegion(*src, 0, 0, 4, 4, *dest, -8, -8);      // wholly outside; nothing
    Image out = readTexture(*dest);
    EXPECT_COLOR_NEAR(pixelAt(out, 2, 3), Color(1, 0, 0, 1));
    EXPECT_COLOR_NEAR(pixelAt(out, 5, 6), Color(1, 0, 0, 1));
    EXPECT_COLOR_NEAR(pixelAt(out, 6, 6), Color(0, 0, 1, 1));
    EXPECT_COLOR_NEAR(pixelAt(out, 1, 3), Color(0, 0, 1, 1));
    EXPECT_COLOR_NEAR(pixelAt(out, 15, 15), Color(1, 0, 0, 1));
    EXPECT_COLOR_NEAR(pixelAt(out, 13, 13), Color(0, 0, 1, 1));
    EXPECT_COLOR_NEAR(pixelAt(out, 0, 0), Color(0, 0, 1, 1));
}

TEST_F(GpuTest, ReadBackOfARegionIntoACpuImageAndUploadRoundTrip) {
    auto src = target(20, 10);
    src->clear({0, 1, 0, 1});
    auto cpu = *CpuImage::create(8, 8);
    cpu->readPixels(*src, {15, 5, 10, 10}, 2, 1);  // region clipped to 5 x 5
    EXPECT_EQ(cpu->pixels().at(2, 1)[1], 255);
    EXPECT_EQ(cpu->pixels().at(6, 5)[1], 255);
    EXPECT_EQ(cpu->pixels().at(7, 6)[1], 0);
    EXPECT_EQ(cpu->pixels().at(1, 1)[1], 0);

    cpu->pixels().at(0, 0)[0] = 200;
    cpu->pixels().at(0, 0)[3] = 77;
    cpu->apply();
    Image back = readTexture(*cpu);
    EXPECT_EQ(back.at(0, 0)[0], 200);
    EXPECT_EQ(back.at(0, 0)[3], 77);
    EXPECT_EQ(back.at(2, 1)[1], 255);
}

TEST_F(GpuTest, ComputeKernelsByNameWriteRandomWriteTargets) {
    auto compute = ComputeProgram::fromText("kernels", R"(#version 450 core
#pragma kernel Fill
#pragma kernel Double
uniform float m_value;
layout(rgba8) uniform image2D Result;
#ifdef KERNEL_Fill
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, imageSize(Result)))) return;
    imageStore(Result, p, vec4(m_value, 0.0, 0.0, 1.0));
}
#endif
#ifdef KERNEL_Double
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, imageSize(Result)))) return;
    vec4 c = imageLoad(Result, p);
    imageStore(Result, p, vec4(c.r * 2.0, 0.0, 0.0, 1.0));
}
#endif
)");
    ASSERT_TRUE(compute) << compute.message();
    auto& k = *compute;
    EXPECT_EQ(k->findKernel("Fill"), 0);
    EXPECT_EQ(k->findKernel("Double"), 1);
    EXPECT_EQ(k->findKernel("Missing"), -1);
    auto out = target(20, 12, true);
    k->setFloat("m_value", 0.25f);
    k->setTexture(0, "Result", out);
    k->setTexture(1, "Result", out);
    k->dispatch(0, 3, 2);
    k->dispatch(1, 3, 2);
    k->dispatch(-1, 1, 1);  // ignored
    Image img = readTexture(*out);
    EXPECT_NEAR(pixelAt(img, 0, 0).r, 0.5f, 2 / 255.0f);
    EXPECT_NEAR(pixelAt(img, 19, 11).r, 0.5f, 2 / 255.0f);
}

TEST_F(GpuTest, MaterialCopiesAreIndependentAndGlobalsFillTheGaps) {
    auto prog = program("tint", R"(
uniform vec4 _Color;
uniform float m_gain;
out vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * m_gain, 1.0); })");
    Material a(prog);
    a.setColor("_Color", {1, 0, 0, 1});
    a.setFloat("m_gain", 0.5f);
    Material b = a;
    b.setColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(a.getColor("_Color"), Color(1, 0, 0, 1));

    Material c(prog);
    c.setColor("_Color", {0, 0, 1, 1});
    gpu::globals().set("m_gain", 1.0f);
    auto dest = target(2, 2);
    gpu::blit(nullptr, *dest, &a);
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*dest), 0, 0), Color(0.5f, 0, 0, 1));
    gpu::blit(nullptr, *dest, &b);
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*dest), 0, 0), Color(0, 0.5f, 0, 1));
    gpu::blit(nullptr, *dest, &c);
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*dest), 0, 0), Color(0, 0, 1, 1));
    gpu::globals().remove("m_gain");
}

TEST_F(GpuTest, ErrorsNameTheProgramAndQuoteTheDriver) {
    auto broken = ShaderProgram::fromText("brushTip", "#version 450 core\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0); }\n#endif\n"
                                                      "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = undefinedThing; }\n#endif\n");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.message().find("brushTip"), std::string::npos);
    EXPECT_NE(broken.message().find("FRAGMENT"), std::string::npos);
    EXPECT_NE(broken.message().find("undefinedThing"), std::string::npos) << broken.message();

    auto noKernel = ComputeProgram::fromText("empty", "#version 450 core\nvoid main() {}\n");
    EXPECT_FALSE(noKernel);

    Material m(program("fill", kFill));
    EXPECT_THROW(m.setFloat("_Colour", 1), std::logic_error);
    EXPECT_NO_THROW(m.setColor("_Color", {1, 1, 1, 1}));
}

TEST_F(GpuTest, ATargetBeyondTheLimitsFailsCleanly) {
    EXPECT_FALSE(RenderTarget::create(0, 10));
    EXPECT_FALSE(RenderTarget::create(100000, 10));
    EXPECT_FALSE(CpuImage::create(-1, 5));
}
