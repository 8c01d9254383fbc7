// What the interface programs draw, each on a quad over a small target: the glass stays dark
// enough over white, the slider track splits at its knob, the mask shades and fades, icons fade.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_mesh.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene.h"
#include "tests/support/gpu_fixture.h"
#include "ui/materials/ui_programs.h"

using platform::Color;
using testing_support::pixelAt;

namespace {

// Renders one program into a small off-screen target and hands the pixels back, so a test can
// judge the program by single pixels. A test makes its material from the scene member, sets the
// properties, and passes it to draw; the same material can be changed and drawn again.
class UiProgramLook : public testing_support::GpuTest {
protected:
    platform::Scene scene;
    // The program's output as it is: drawn without blending over a transparent target.
    // The quad covers the target, with both uv sets running 0..1 over it, as a screen-mapped
    // pane covering the screen has them.
    platform::Image draw(platform::Material& m, int width, int height) {
        // Blending would mix the program's output with the cleared target, and the alpha read back
        // would no longer be the one the program wrote. Both settings stay on the material after
        // the call.
        m.state().blend = platform::BlendMode::Opaque;
        m.state().depthTest = false;
        auto target = testing_support::makeTarget(width, height);
        platform::Mesh quad;
        // The corners are given straight in clip space: view, projection and model are all
        // identity below, so -1..1 fills the target whatever its size.
        quad.setPositions({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
        quad.setUv0({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        quad.setUv1({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        // Both triangles share the diagonal from corner 1 to corner 2 and wind the same way, so
        // face culling would treat them alike.
        quad.setTriangles({0, 2, 1, 1, 2, 3});
        platform::GpuMesh gpuQuad;
        gpuQuad.upload(quad);
        platform::gpu::setRenderTarget(target.get());
        // Starting from alpha 0, a pixel the program discards reads as empty, which the corner and
        // gap checks count on.
        platform::gpu::clearCurrent(Color{0, 0, 0, 0}, true);
        platform::gpu::DrawMatrices camera;
        camera.view = platform::Mat4::identity();
        camera.projection = platform::Mat4::identity();
        platform::gpu::drawMesh(gpuQuad, m, platform::Mat4::identity(), camera);
        auto image = platform::CpuImage::create(width, height);
        EXPECT_TRUE(image);
        (*image)->readPixels(*target, {0, 0, width, height}, 0, 0);
        return (*image)->pixels();
    }
    // One colour over the whole texture gives the same sample at any uv and under any blur, so
    // expected values depend on the program's arithmetic alone.
    std::shared_ptr<const platform::Texture> solid(Color c) {
        auto image = platform::CpuImage::fromImage(testing_support::solidImage(4, 4, c));
        EXPECT_TRUE(image);
        return *image;
    }
};

// Decodes one sRGB channel to linear light: a straight line near black, a power curve above it.
// For example 0.5 becomes about 0.214.
float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// Relative luminance: the weights sum to 1, so white gives 1 and black 0. The channels must be
// decoded first, since the weights hold for linear light only.
float luminance(Color c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

TEST_F(UiProgramLook, TheGlassOverWhiteIsDarkEnoughForWhiteAtSeventyPercentAndItsCornersAreRound) {
    auto pane = gesso::makeUiMaterial(scene, gesso::kPaneProgram);
    ASSERT_TRUE(pane);
    pane->setTexture("_img", solid({1, 1, 1, 1}));
    pane->setInt("_direction", 0);
    // A pane of the whole 128 x 32 target.
    pane->setFloat("_start_x", 0);
    pane->setFloat("_start_y", 0);
    pane->setFloat("_width", 1);
    pane->setFloat("_height", 1);
    // The pane's start and size are shares of the screen, while the screen itself is in pixels;
    // the two must agree with the size passed to draw for the corners to land on the target's
    // corners.
    pane->setFloat("_screenWidth", 128);
    pane->setFloat("_screenHeight", 32);
    pane->setFloat("_a", 1);
    pane->setFloat("_scale", 0.25f);
    const platform::Image image = draw(*pane, 128, 32);
    const Color centre = pixelAt(image, 64, 16);
    EXPECT_NEAR(centre.a, 1, 0.01f);
    // The upper bound leaves room for the contrast check below: at a ground of 0.07 an icon needs
    // a luminance of at least 4.5 x 0.12 - 0.05 = 0.49.
    const float ground = luminance(centre);
    EXPECT_LT(ground, 0.07f);
    EXPECT_GT(ground, 0.02f) << "glass, not black";
    // White at 70 percent over the pane, mixed by channel before decoding: a pane channel of 0.2
    // gives 0.7 + 0.3 x 0.2 = 0.76.
    const float idleIcon = luminance({0.7f + 0.3f * centre.r, 0.7f + 0.3f * centre.g, 0.7f + 0.3f * centre.b});
    // The contrast ratio of two luminances, lighter over darker, each raised by 0.05; 4.5 is the
    // usual minimum for readable text.
    EXPECT_GE((idleIcon + 0.05f) / (ground + 0.05f), 4.5f);
    EXPECT_LT(pixelAt(image, 0, 0).a, 0.05f) << "a rounded corner leaves the target's corner empty";
    // The middle of the long edge, well away from the rounded corners, so the pixel shows the rim
    // itself.
    EXPECT_GT(luminance(pixelAt(image, 64, 0)), ground) << "the rim is lighter";

    pane->setFloat("_a", 0);
    EXPECT_LT(pixelAt(draw(*pane, 128, 32), 64, 16).a, 0.01f) << "_a fades it out";
}

TEST_F(UiProgramLook, TheSliderTrackIsFilledUpToItsKnobAndEmptyPastIt) {
    auto track = gesso::makeUiMaterial(scene, gesso::kSliderTrackProgram);
    ASSERT_TRUE(track);
    // The knob sits at half of 128 pixels, so column 30 is on the filled side, column 100 on the
    // empty side and column 64 in the gap.
    track->setFloat("_pos", 0.5f);
    track->setInt("_direction", 0);
    track->setColor("_color", {1, 0, 0, 1});
    track->setColor("_bgColor", {0, 0, 1, 1});
    const platform::Image image = draw(*track, 128, 24);
    EXPECT_COLOR_NEAR(pixelAt(image, 30, 12), (Color{1, 0, 0, 1}));
    EXPECT_COLOR_NEAR(pixelAt(image, 100, 12), (Color{0, 0, 1, 1}));
    EXPECT_LT(pixelAt(image, 64, 12).a, 0.05f) << "a gap where the knob sits";
    EXPECT_LT(pixelAt(image, 30, 1).a, 0.05f) << "the bar is narrower than the track";

    // Upright, the position runs along the height: 0.25 x 128 puts the knob at row 32, so row 10
    // is filled and row 100 is not. The target's sides are swapped to match.
    track->setInt("_direction", 1);
    track->setFloat("_pos", 0.25f);
    const platform::Image upright = draw(*track, 24, 128);
    EXPECT_COLOR_NEAR(pixelAt(upright, 12, 10), (Color{1, 0, 0, 1}));
    EXPECT_COLOR_NEAR(pixelAt(upright, 12, 100), (Color{0, 0, 1, 1}));
}

TEST_F(UiProgramLook, TheMaskShadesFromItsBackgroundColourAndFades) {
    auto mask = gesso::makeUiMaterial(scene, gesso::kMaskProgram);
    ASSERT_TRUE(mask);
    mask->setColor("_bgColor", {0, 0, 0, 0.8f});
    mask->setColor("_color", {0, 0, 0, 0.2f});
    mask->setFloat("_a", 0.5f);
    const platform::Image image = draw(*mask, 16, 64);
    // The background colour's alpha rules at row 0 and the other colour's at the last row, each
    // multiplied by _a: 0.8 x 0.5 = 0.4 and 0.2 x 0.5 = 0.1.
    EXPECT_NEAR(pixelAt(image, 8, 0).a, 0.4f, 0.02f);
    EXPECT_NEAR(pixelAt(image, 8, 63).a, 0.1f, 0.02f);
}

TEST_F(UiProgramLook, IconsAreTintedAndFadedAndTheMarkerIsASoftRoundedSquare) {
    auto icon = gesso::makeUiMaterial(scene, gesso::kIconProgram);
    ASSERT_TRUE(icon);
    icon->setTexture("_tex", solid({1, 1, 1, 1}));
    icon->setColor("_Color", {1, 1, 1, 1});
    // Texture and tint are both opaque white, so the alpha read back is the idle alpha alone.
    icon->setFloat("_a", gesso::kIconAlphaIdle);
    EXPECT_NEAR(pixelAt(draw(*icon, 8, 8), 4, 4).a, 0.7f, 0.01f);

    auto marker = gesso::makeUiMaterial(scene, gesso::kMarkerProgram);
    ASSERT_TRUE(marker);
    marker->setColor("_Color", {1, 1, 1, gesso::kMarkerAlpha});
    marker->setFloat("_scale", 0.25f);
    const platform::Image image = draw(*marker, 40, 40);
    // The centre carries the tint's full alpha, while the corner pixel is cut away by the
    // rounding.
    EXPECT_NEAR(pixelAt(image, 20, 20).a, 0.18f, 0.01f);
    EXPECT_LT(pixelAt(image, 0, 0).a, 0.02f);
}

}  // namespace
