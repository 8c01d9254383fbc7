/*
 * Draws overlays into a 200 x 100 render target and reads the pixels back to check where colours
 * land and how they blend. The fixture binds and clears the target and creates the overlay; a test
 * then adds elements, calls drawRetained(), and samples areas of the result. One test also draws
 * an immediate pass over the retained tree. Sampled areas stay a little inside or outside the
 * edges, so that rounding at a border cannot change the result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "platform/gpu/shader_program.h"
#include "platform/gpu/texture.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_element.h"
#include "platform/text/typesetter.h"
#include "tests/support/gpu_fixture.h"

namespace platform {
namespace {

using testing_support::meanColor;
using testing_support::near;

constexpr int kWidth = 200;
constexpr int kHeight = 100;
const Color kBlack{0, 0, 0, 1};

// Makes a 4 x 4 texture of one colour. Channels must lie in 0..1, since they are scaled to bytes
// and truncated, so 0.5 becomes 127. If creation fails, the test is marked as failed and null is
// returned.
std::shared_ptr<const Texture> solidTexture(Color c) {
    Image image(4, 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = static_cast<std::uint8_t>(c.r * 255);
        image.pixels[i + 1] = static_cast<std::uint8_t>(c.g * 255);
        image.pixels[i + 2] = static_cast<std::uint8_t>(c.b * 255);
        image.pixels[i + 3] = static_cast<std::uint8_t>(c.a * 255);
    }
    auto made = CpuImage::fromImage(image);
    EXPECT_TRUE(made.ok());
    return made.ok() ? std::shared_ptr<const Texture>(*made) : nullptr;
}

// Share of the pixels in a rectangle brighter than mid-grey.
float brightShare(const Image& image, int x0, int y0, int w, int h) {
    // Only the first channel, red, is read. White text therefore counts as bright, while pure
    // green or blue areas do not.
    int bright = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (image.at(x, y)[0] > 128) ++bright;
    return static_cast<float>(bright) / static_cast<float>(w * h);
}

class OverlayDrawTest : public testing_support::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A skip raised in the base SetUp() returns from that function alone, so without this
        // check the code would go on to use the GPU.
        if (IsSkipped()) return;
        auto made = RenderTarget::create(kWidth, kHeight);
        ASSERT_TRUE(made.ok()) << made.message();
        target = *made;
        gpu::setRenderTarget(target.get());
        gpu::clearCurrent(kBlack, false);
        overlay = std::make_unique<Overlay>();
        overlay->setScreenSize({kWidth, kHeight});
    }
    void TearDown() override {
        // This also runs after a skipped SetUp(), when the overlay is still null and the reset
        // does nothing.
        overlay.reset();
        // The binding was made with a raw pointer, so it is undone before the fixture releases the
        // target.
        gpu::setRenderTarget(nullptr);
    }

    // Anchors and pivot at zero make the anchored position the bottom left corner, so r reads
    // directly as target pixels when the parent is an unscaled canvas.
    template <class T>
    T& placed(Element& parent, Rect r) {
        T& e = parent.add<T>();
        e.setAnchors({0, 0}, {0, 0});
        e.setPivot({0, 0});
        e.setAnchoredPosition({r.x, r.y});
        e.setSizeDelta({r.width, r.height});
        return e;
    }

    std::shared_ptr<RenderTarget> target;
    std::unique_ptr<Overlay> overlay;
};

TEST_F(OverlayDrawTest, ImageAndLabelDrawWhereTheirRectanglesSay) {
    ASSERT_TRUE(overlay->loadSystemFonts().ok());
    Element& canvas = overlay->addCanvas("Canvas");
    auto& picture = placed<ImageElement>(canvas, {20, 10, 60, 40});
    picture.setTexture(solidTexture({1, 1, 1, 1}));
    picture.setColor({1, 0, 0, 1});
    // Half-transparent green over the right half of the picture and beyond.
    auto& glass = placed<ImageElement>(canvas, {50, 10, 60, 40});
    glass.setColor({0, 1, 0, 0.5f});
    auto& label = placed<TextElement>(canvas, {120, 50, 80, 50});
    label.setText("中文");
    label.setFontSize(30);
    label.setColor({1, 1, 1, 1});
    label.setAlignment({HorizontalAlignment::Center, VerticalAlignment::Middle});

    // Siblings draw in the order they were added, so the glass blends over the picture.
    overlay->drawRetained();
    const Image pixels = readTexture(*target);

    // The picture covers x 20..80 and the glass 50..110, which gives three bands: red alone, half
    // green over red as (0.5, 0.5, 0), and half green over black as (0, 0.5, 0).
    EXPECT_PRED3(near, meanColor(pixels, 22, 12, 26, 36), (Color{1, 0, 0, 1}), 0.02f);
    EXPECT_PRED3(near, meanColor(pixels, 52, 12, 26, 36), (Color{0.5f, 0.5f, 0, 1}), 0.03f);
    EXPECT_PRED3(near, meanColor(pixels, 82, 12, 26, 36), (Color{0, 0.5f, 0, 1}), 0.03f);
    EXPECT_PRED3(near, meanColor(pixels, 0, 60, 110, 40), kBlack, 0.01f);
    EXPECT_PRED3(near, meanColor(pixels, 20, 0, 100, 8), kBlack, 0.01f);
    // The label: ink in its rectangle, around its centre, and nowhere else.
    EXPECT_GT(brightShare(pixels, 130, 55, 60, 40), 0.1f);
    // This area lies below the label's rectangle, which starts at y = 50, and to the right of the
    // glass, so any bright pixel here would be stray ink.
    EXPECT_EQ(brightShare(pixels, 112, 0, 88, 48), 0.0f);
    EXPECT_GT(brightShare(pixels, 125, 55, 35, 40), 0.05f);  // first character, left half
    EXPECT_GT(brightShare(pixels, 160, 55, 35, 40), 0.05f);  // second character, right half
}

TEST_F(OverlayDrawTest, AMaterialDrawsTheImageInItsRectangle) {
    // One source holds both stages, divided by the VERTEX and FRAGMENT macros. The shader places
    // the quad with the two matrix uniforms and outputs a flat tint, so a blue result shows that
    // the material was used with matrices that match the rectangle.
    auto program = ShaderProgram::fromText("overlay_test_blue", R"(#version 450 core
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0); }
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
out vec4 fragColor;
void main() { fragColor = _Tint; }
#endif
)");
    ASSERT_TRUE(program.ok()) << program.message();
    auto material = std::make_shared<Material>(*program);
    material->setColor("_Tint", {0, 0, 1, 1});
    auto& picture = placed<ImageElement>(overlay->addCanvas("Canvas"), {100, 50, 50, 30});
    picture.setMaterial(material);

    overlay->drawRetained();
    const Image pixels = readTexture(*target);
    EXPECT_PRED3(near, meanColor(pixels, 102, 52, 46, 26), (Color{0, 0, 1, 1}), 0.02f);
    // The areas to the left of and below the image must stay black, which catches a quad that is
    // too large or misplaced.
    EXPECT_PRED3(near, meanColor(pixels, 0, 0, 98, 100), kBlack, 0.01f);
    EXPECT_PRED3(near, meanColor(pixels, 100, 0, 50, 48), kBlack, 0.01f);
}

TEST_F(OverlayDrawTest, ImmediatePassUsesATopLeftOriginAndDrawsOverTheTree) {
    ASSERT_TRUE(overlay->loadSystemFonts().ok());
    auto& backdrop = placed<ImageElement>(overlay->addCanvas("Canvas"), {0, 0, 200, 100});
    backdrop.setColor({0, 0, 0.5f, 1});
    // The tree is drawn before the pass starts, so that the immediate quads land on top of it.
    overlay->drawRetained();

    // drawTexture() takes a plain reference, so this local keeps the texture alive through the
    // pass.
    const auto green = solidTexture({0, 1, 0, 1});
    overlay->beginImmediatePass();
    // 20 px down from the top: rows 50..79 counted from the bottom.
    overlay->drawTexture(Rect{10, 20, 30, 30}, *green);
    overlay->drawLabel(Rect{100, 0, 100, 40}, "Hi", 24, {1, 1, 1, 1});
    overlay->endImmediatePass();
    const Image pixels = readTexture(*target);

    EXPECT_PRED3(near, meanColor(pixels, 12, 52, 26, 26), (Color{0, 1, 0, 1}), 0.02f);
    // Rows 21..46 are where the square would land if y were counted from the bottom, so they must
    // still show the backdrop.
    EXPECT_PRED3(near, meanColor(pixels, 12, 21, 26, 26), (Color{0, 0, 0.5f, 1}), 0.02f);
    EXPECT_PRED3(near, meanColor(pixels, 12, 82, 26, 16), (Color{0, 0, 0.5f, 1}), 0.02f);
    // The label hangs from the top edge.
    EXPECT_GT(brightShare(pixels, 100, 65, 60, 35), 0.05f);
    // The label's rectangle covers rows 60..99, and the backdrop has no red, so nothing bright may
    // appear this low.
    EXPECT_EQ(brightShare(pixels, 100, 0, 100, 55), 0.0f);
}

}  // namespace
}  // namespace platform
