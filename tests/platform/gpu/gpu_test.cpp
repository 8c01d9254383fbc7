/*
 * Draws with small programs into small targets, reads the pixels back and compares them with
 * values worked out by hand. The tests cover blits with and without a source, scissoring, several
 * outputs, blending, the headless screen and mesh drawing. The scissor, the current render target,
 * the global properties and the screen size are shared state that outlives a single call, so a
 * test that changes one of them puts it back before it ends.
 */
#include "platform/gpu/gpu.h"

#include <gtest/gtest.h>

#include "platform/gpu/gpu_mesh.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/render/mesh.h"
#include "tests/support/gpu_fixture.h"

using namespace platform;
using testing_support::GpuTest;
using testing_support::makeProgram;
using testing_support::makeTarget;
using testing_support::meanColor;
using testing_support::pixelAt;

namespace {

constexpr const char* kFill = R"(
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; })";

constexpr const char* kInvert = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { vec4 c = texture(_MainTex, v_uv); fragColor = vec4(1.0 - c.rgb, c.a); })";

// x grows red, y grows green: every pixel is told apart from its neighbours.
Image gradient(int w, int h) {
    // Integer steps run from 0 to 255: with a width of 8, x = 1 gives 255 / 7 = 36 and x = 7 gives
    // 255. The max() keeps a picture one pixel wide or high from dividing by zero.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = 0;
            p[3] = 255;
        }
    return image;
}

}  // namespace

TEST_F(GpuTest, FillBlitWritesItsColourEverywhere) {
    // An odd size catches a quad that misses the last row or column.
    auto dest = makeTarget(37, 21);
    Material fill(makeProgram("fill", kFill));
    fill.setColor("_Color", {0.25f, 0.5f, 0.75f, 1});
    gpu::blit(nullptr, *dest, &fill);
    Image out = readTexture(*dest);
    // The corners are checked one by one because the mean over 37 x 21 = 777 pixels would hide a
    // single one that was missed.
    for (auto [x, y] : {std::pair{0, 0}, {36, 0}, {0, 20}, {36, 20}})
        EXPECT_COLOR_NEAR(pixelAt(out, x, y), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_COLOR_NEAR(meanColor(out, 0, 0, 37, 21), Color(0.25f, 0.5f, 0.75f, 1));
}

TEST_F(GpuTest, BlitTransformsTheSourceBoundAsMainTexPixelForPixel) {
    auto source = *CpuImage::fromImage(gradient(8, 8));
    // With point filtering and equal sizes each output pixel takes exactly one texel, so the
    // values can be compared one to one. At x = 1 red is 36 in the source and 219 in the result;
    // the tolerance of 1 allows for rounding.
    source->setFilter(TextureFilter::Point);
    auto dest = makeTarget(8, 8);
    Material invert(makeProgram("invert", kInvert));
    gpu::blit(source.get(), *dest, &invert);
    Image out = readTexture(*dest);
    const Image& in = source->pixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_NEAR(out.at(x, y)[0], 255 - in.at(x, y)[0], 1) << x << "," << y;
            EXPECT_NEAR(out.at(x, y)[1], 255 - in.at(x, y)[1], 1) << x << "," << y;
        }
}

TEST_F(GpuTest, BlitWithoutMaterialCopiesAndScales) {
    // A solid colour makes the result independent of how the 4 x 4 source is filtered when it is
    // stretched to 16 x 8.
    auto source = *CpuImage::fromImage(testing_support::solidImage(4, 4, {0.2f, 0.4f, 0.6f, 0.8f}));
    auto dest = makeTarget(16, 8);
    gpu::blit(source.get(), *dest);
    EXPECT_COLOR_NEAR(meanColor(readTexture(*dest), 0, 0, 16, 8), Color(0.2f, 0.4f, 0.6f, 0.8f));
}

TEST_F(GpuTest, BlitThatReadsItsOwnDestinationSeesTheOldPixels) {
    // A mirror reads pixels that the same pass writes elsewhere: drawn straight from the
    // destination, the half written first would be read back mirrored twice.
    auto dest = makeTarget(64, 64);
    const Image start = gradient(64, 64);
    auto startTexture = *CpuImage::fromImage(start);
    // The starting pixels are copied in as they are, without a drawing pass, so the blit below is
    // the only one in this test.
    copyTextureRegion(*startTexture, 0, 0, 64, 64, *dest, 0, 0);
    Material mirror(makeProgram("mirror", R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vec2(1.0 - v_uv.x, 1.0 - v_uv.y)); })"));
    // Source and destination are the same target. Mirrored coordinates land on texel centres, 0.5
    // / 64 becoming 63.5 / 64, so the pixels below can be compared without a tolerance: (0, 0)
    // must hold what was at (63, 63).
    gpu::blit(dest.get(), *dest, &mirror);
    Image out = readTexture(*dest);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(out.at(x, y)[0], start.at(63 - x, 63 - y)[0]) << x << "," << y;
            ASSERT_EQ(out.at(x, y)[1], start.at(63 - x, 63 - y)[1]) << x << "," << y;
        }
}

TEST_F(GpuTest, ScissoredBlitChangesOnlyItsRectangle) {
    auto dest = makeTarget(16, 16);
    // A blue ground lets the loop tell painted pixels from untouched ones by two channels: red
    // must be high and blue gone.
    dest->clear({0, 0, 1, 1});
    Material fill(makeProgram("fill", kFill));
    fill.setColor("_Color", {1, 0, 0, 1});
    // Covers x from 3 to 6 and y from 5 to 6, so 4 x 2 = 8 pixels must change.
    const PixelRect box{3, 5, 4, 2};
    gpu::setScissor(box);
    gpu::blit(nullptr, *dest, &fill);
    // The scissor is shared state and is lifted here, before the read-back and the later clear.
    gpu::setScissor(std::nullopt);
    Image out = readTexture(*dest);
    int changed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            bool red = out.at(x, y)[0] > 250 && out.at(x, y)[2] < 5;
            EXPECT_EQ(red, inside) << x << "," << y;
            changed += red;
        }
    EXPECT_EQ(changed, box.width * box.height);

    // A clear after a scissored pass still means the whole target.
    dest->clear({0, 1, 0, 1});
    EXPECT_COLOR_NEAR(meanColor(readTexture(*dest), 0, 0, 16, 16), Color(0, 1, 0, 1));
}

TEST_F(GpuTest, FourOutputBlitWritesAllFour) {
    std::shared_ptr<RenderTarget> t[4] = {makeTarget(5, 3), makeTarget(5, 3), makeTarget(5, 3), makeTarget(5, 3)};
    Material mrt(makeProgram("mrt", R"(
layout(location = 0) out vec4 o0;
layout(location = 1) out vec4 o1;
layout(location = 2) out vec4 o2;
layout(location = 3) out vec4 o3;
void main() { o0 = vec4(1, 0, 0, 1); o1 = vec4(0, 1, 0, 1); o2 = vec4(0, 0, 1, 1); o3 = vec4(1, 1, 1, 0.5); })"));
    // The position in this array picks the shader output: dests[i] receives location i. The shared
    // pointers in t keep the targets alive while the raw pointers are in use.
    RenderTarget* dests[4] = {t[0].get(), t[1].get(), t[2].get(), t[3].get()};
    gpu::blitMulti(nullptr, dests, mrt);
    const Color expected[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    for (int i = 0; i < 4; ++i)
        EXPECT_COLOR_NEAR(meanColor(readTexture(*t[i]), 0, 0, 5, 3), expected[i]) << "output " << i;

    // A later pass into two targets writes those two only.
    for (auto& target : t) target->clear({0, 0, 0, 0});
    // t[2] and t[3] now stand at positions 0 and 1, so they receive the red and green of outputs 0
    // and 1, not the blue and white they had before. t[0] and t[1] must stay cleared, which shows
    // that the earlier four-target setup is not still attached.
    RenderTarget* two[2] = {t[2].get(), t[3].get()};
    gpu::blitMulti(nullptr, two, mrt);
    EXPECT_COLOR_NEAR(meanColor(readTexture(*t[2]), 0, 0, 5, 3), expected[0]);
    EXPECT_COLOR_NEAR(meanColor(readTexture(*t[3]), 0, 0, 5, 3), expected[1]);
    EXPECT_COLOR_NEAR(meanColor(readTexture(*t[0]), 0, 0, 5, 3), Color(0, 0, 0, 0));
    EXPECT_COLOR_NEAR(meanColor(readTexture(*t[1]), 0, 0, 5, 3), Color(0, 0, 0, 0));
}

TEST_F(GpuTest, AlphaBlendedBlitMixesWithTheDestination) {
    auto dest = makeTarget(4, 4);
    dest->clear({0, 0, 1, 1});
    Material fill(makeProgram("fill", kFill));
    fill.setColor("_Color", {1, 0, 0, 0.25f});
    fill.state().blend = BlendMode::Alpha;
    gpu::blit(nullptr, *dest, &fill);
    // Red is 1 * 0.25 and blue is 1 * (1 - 0.25) = 0.75. Alpha stays 1 because the source alpha is
    // added unweighted, 0.25 + 0.75; weighted by itself it would give 0.0625 + 0.75 = 0.8125.
    EXPECT_COLOR_NEAR(pixelAt(readTexture(*dest), 1, 1), Color(0.25f, 0, 0.75f, 1));
}

TEST_F(GpuTest, HeadlessScreenResizesAndReadsBackBottomRowFirst) {
    // The screen outlives this test, so its size is kept and restored at the end.
    auto old = gpu::screenSize();
    gpu::resizeScreen(24, 10);
    EXPECT_EQ(gpu::screenSize().width, 24);
    EXPECT_EQ(gpu::screenSize().height, 10);
    Material fill(makeProgram("fill", kFill));
    fill.setColor("_Color", {1, 1, 0, 1});
    // A null target selects the screen, which is then cleared to black so that rows the scissor
    // leaves out have a known colour.
    gpu::setRenderTarget(nullptr);
    gpu::clearCurrent(Color{0, 0, 0, 1}, true);
    gpu::setScissor(PixelRect{0, 0, 24, 1});  // the bottom row only
    gpu::blitToScreen(nullptr, &fill);
    gpu::setScissor(std::nullopt);
    gpu::present();
    Image shot = gpu::readScreen();
    ASSERT_EQ(shot.width, 24);
    ASSERT_EQ(shot.height, 10);
    // Row 0 of the read-back is the bottom row that was painted; row 9 is the top one and must
    // still be black.
    EXPECT_COLOR_NEAR(pixelAt(shot, 5, 0), Color(1, 1, 0, 1));
    EXPECT_COLOR_NEAR(pixelAt(shot, 5, 9), Color(0, 0, 0, 1));
    gpu::resizeScreen(old.width, old.height);
}

TEST_F(GpuTest, DrawMeshKeepsTheNearerTriangleWithDepth) {
    // Without depth the far quad would win, since it is drawn last.
    auto dest = makeTarget(8, 8, {.depth = true});
    auto program = makeProgram("flat", kFill);
    // Two full-target quads at different depths, the far one drawn last.
    auto upload = [](GpuMesh& gpuMesh, float z) {
        Mesh mesh;
        // All matrices are the identity in the first pass, so these are clip-space corners: the
        // quad fills the target and a smaller z is nearer. The two triangles share the edge
        // between corners 1 and 2 and wind the same way.
        mesh.setPositions({{-1, -1, z}, {1, -1, z}, {-1, 1, z}, {1, 1, z}});
        mesh.setUv0({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        mesh.setTriangles({0, 1, 2, 2, 1, 3});
        gpuMesh.upload(mesh);
    };
    GpuMesh nearGpu, farGpu;
    upload(nearGpu, -0.5f);
    upload(farGpu, 0.5f);
    Material nearMaterial(program), farMaterial(program);
    nearMaterial.setColor("_Color", {0, 1, 0, 1});
    farMaterial.setColor("_Color", {1, 0, 0, 1});
    gpu::setRenderTarget(dest.get());
    gpu::clearCurrent(Color{0, 0, 0, 1}, true);
    const gpu::DrawMatrices camera{Mat4::identity(), Mat4::identity(), {0, 0, 0}};
    gpu::drawMesh(nearGpu, nearMaterial, Mat4::identity(), camera);
    gpu::drawMesh(farGpu, farMaterial, Mat4::identity(), camera);
    gpu::setRenderTarget(nullptr);
    EXPECT_COLOR_NEAR(meanColor(readTexture(*dest), 0, 0, 8, 8), Color(0, 1, 0, 1));

    // The matrices may come from the globals instead: here one that moves the quad off-screen.
    gpu::setGlobalMatrix("_MatrixVP", Mat4::translation({5, 0, 0}));
    dest->clear({0, 0, 0, 1});
    gpu::setRenderTarget(dest.get());
    gpu::drawMesh(nearGpu, nearMaterial, Mat4::identity());
    gpu::setRenderTarget(nullptr);
    // Left in place, this matrix would reach later draws that take their camera from the globals.
    gpu::globals().remove("_MatrixVP");
    EXPECT_COLOR_NEAR(meanColor(readTexture(*dest), 0, 0, 8, 8), Color(0, 0, 0, 1));
}

TEST_F(GpuTest, AChangedMeshIsUploadedAgain) {
    auto dest = makeTarget(8, 8);
    Material material(makeProgram("flat", kFill));
    material.setColor("_Color", {1, 1, 1, 1});
    // This target is made without asking for depth, and the test draws a single quad, so depth
    // testing is switched off.
    material.state().depthTest = false;
    Mesh mesh;
    // The left half of the target, then the whole of it.
    mesh.setPositions({{-1, -1, 0}, {0, -1, 0}, {-1, 1, 0}, {0, 1, 0}});
    mesh.setTriangles({0, 1, 2, 2, 1, 3});
    GpuMesh gpuMesh;
    // Captures the mesh by reference and calls update() before each draw, so the second call has
    // to notice the new positions by itself. The target is released before it is read back.
    auto draw = [&] {
        gpuMesh.update(mesh);
        dest->clear({0, 0, 0, 1});
        gpu::setRenderTarget(dest.get());
        gpu::drawMesh(gpuMesh, material, Mat4::identity(), {Mat4::identity(), Mat4::identity(), {0, 0, 0}});
        gpu::setRenderTarget(nullptr);
        return readTexture(*dest);
    };
    Image half = draw();
    // x from -1 to 0 in clip space is the left half of the target, columns 0 to 3 of 8.
    EXPECT_COLOR_NEAR(meanColor(half, 0, 0, 4, 8), Color(1, 1, 1, 1));
    EXPECT_COLOR_NEAR(meanColor(half, 4, 0, 4, 8), Color(0, 0, 0, 1));
    // Only the positions change; the triangles still index the same four corners.
    mesh.setPositions({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    EXPECT_COLOR_NEAR(meanColor(draw(), 0, 0, 8, 8), Color(1, 1, 1, 1));
}
