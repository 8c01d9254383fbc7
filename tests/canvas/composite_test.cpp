// The layer composite in passes of several layers gives what one colour, height and info pass
// per layer gives, on the whole canvas and on a region of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "canvas/layer_composite.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/material.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using gesso::DrawLayer;
using platform::Color;
using platform::RenderTarget;
using platform::Vec4;
using testing_support::PaintingRun;

namespace {

std::shared_ptr<RenderTarget> target(int w, int h) { return *RenderTarget::create(w, h); }

// The largest difference of one channel, in 8-bit steps.
int maxDifference(const platform::Image& a, const platform::Image& b) {
    // The first image sets the number of values compared, so the second must be at least as large.
    // The images here come in pairs of equal size.
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    return worst;
}

// Reads the whole texture back and copies the rectangle row by row, four channel values per pixel.
// The rectangle must lie inside the texture, as nothing is clipped here.
platform::Image readRegion(const RenderTarget& t, platform::PixelRect r) {
    const platform::Image whole = platform::readTexture(t);
    platform::Image part(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) std::copy_n(whole.at(r.x + x, r.y + y), 4, part.at(x, y));
    return part;
}

// Starts a fresh painting for each test, fills its layers with known bands and offers a slow
// reference composite to compare the engine's result with.
class Composite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        run.runFrames(3);
        // Strict mode is switched on once start-up and the first frames are over. It is a static
        // setting, so TearDown() switches it off again to keep it from reaching tests that run
        // later in the same process.
        platform::Material::setStrictProperties(true);
    }
    void TearDown() override { platform::Material::setStrictProperties(false); }
    bufferTemp& c() { return run.canvas(); }

    void fillRect(RenderTarget* t, Color colour, platform::PixelRect rect) {
        platform::gpu::setScissor(rect);
        c().fillTarget(t, colour);
        // The scissor is global to the GPU state, so it is lifted after each fill; left in place,
        // it would clip later fills and composites to this rectangle.
        platform::gpu::setScissor(std::nullopt);
    }
    // Layers with overlapping bands of partial coverage, heights and info that differ per layer.
    void paintLayers(int count) {
        for (int i = 1; i < count; ++i) {
            c().m_button_t = 0;
            c().addLayer();
        }
        const int w = c().m_width, h = c().m_height;
        for (int i = 0; i < count; ++i) {
            DrawLayer& l = *c().m_layerList[static_cast<std::size_t>(i)];
            // A blank layer may have no targets yet, and the fills below need all three.
            ASSERT_TRUE(c().ensureStorage(l));
            const float f = static_cast<float>(i + 1) / static_cast<float>(count + 1);
            // Bands start w / (count + 2) apart but are w / 3 wide, so neighbours overlap. With
            // three layers on a canvas 900 wide they start at 0, 180 and 360 and are 300 wide,
            // sharing 120 pixels.
            const platform::PixelRect band{w * i / (count + 2), h / 5, w / 3, h * 3 / 5};
            fillRect(l.layer.get(), {f, 1 - f, 0.5f * f, 0.3f + 0.6f * f}, band);
            // A fully opaque corner inside the partly covered band, so that both ways of covering
            // the layers below are tested.
            fillRect(l.layer.get(), {0.2f, 0.6f, 0.9f, 1}, {band.x, band.y, band.width / 4, band.height / 2});
            // The last channel stays below 0.05 + 0.03 = 0.08, so even ten layers stacked at one
            // spot would add up to less than 0.8 and not run into the upper limit of 1.
            fillRect(l.data.get(), {0.3f, 0.1f, f, 0.05f + 0.03f * f}, {band.x, 0, band.width, h * 2 / 3});
            fillRect(l.info.get(), {f, 0.5f, 1 - f, 1}, {band.x + band.width / 3, 0, band.width, h});
        }
    }

    // The stack as one colour, height and info pass per layer composites it.
    struct Expected {
        std::shared_ptr<RenderTarget> colour, height, info;
    };
    // Works upwards from the lowest layer. Each pass reads the result so far as _MainTexLayer,
    // writes to scratch and is then copied back, because a target cannot be read and written in
    // the same pass.
    Expected layerByLayer() {
        bufferTemp& k = c();
        const int w = k.m_width, h = k.m_height;
        Expected e{target(w, h), target(w, h), target(w, h)};
        auto scratch = target(w, h);
        k.fillTarget(e.colour.get(), k._paper_color);
        platform::Material& m = *k.m_layerMat;
        // Both rectangles are set to the whole canvas, since the material is the engine's own and
        // may still hold a region from earlier work.
        m.setVector("uv", {1, 1, 0, 0});
        m.setVector("uv_rect", {0, 0, 1, 1});
        for (std::size_t i = 0; i < k.m_layerList.size(); ++i) {
            const DrawLayer& l = *k.m_layerList[i];
            m.setInt("useHeightMap", 54);
            m.setTexture("_MainTexLayer", e.height);
            m.setTexture("heightMap", nullptr);
            // The height pass receives the layer's position in the stack through this property. It
            // goes back to 0 straight afterwards so that the colour and info passes do not see it.
            m.setFloat("m_pixcelSize", static_cast<float>(i));
            platform::gpu::blit(l.data.get(), *scratch, &m);
            m.setFloat("m_pixcelSize", 0);
            platform::copyTexture(*scratch, *e.height);

            m.setInt("useHeightMap", 0);
            m.setInt("_paintType", 0);
            m.setFloat("m_a", 1);
            m.setTexture("_MainTexLayer", e.colour);
            platform::gpu::blit(l.layer.get(), *scratch, &m);
            platform::copyTexture(*scratch, *e.colour);

            // The lowest layer has no info beneath it to combine with, so its info is taken over
            // unchanged and also gives e.info its first contents.
            if (i == 0) {
                platform::copyTexture(*l.info, *e.info);
                continue;
            }
            m.setInt("useHeightMap", 530);
            m.setTexture("_MainTexLayer", e.info);
            // The info pass also needs the layer's colour target, because how far a layer's info
            // counts depends on that layer and not on its info alone.
            m.setTexture("heightMap", l.layer);
            platform::gpu::blit(l.info.get(), *scratch, &m);
            platform::copyTexture(*scratch, *e.info);
        }
        // The material is shared with the engine, so the mode and the textures are cleared before
        // the engine's own composite uses it. This also stops it from holding on to the reference
        // targets.
        m.setInt("useHeightMap", 0);
        m.setTexture("heightMap", nullptr);
        m.setTexture("_MainTexLayer", nullptr);
        return e;
    }

    PaintingRun run{900, 562};
};

class CompositeOfLayers : public Composite, public ::testing::WithParamInterface<int> {};

// 1 and 3 layers fit one pass; 10 chain two.
TEST_P(CompositeOfLayers, FullRecompositeEqualsOnePassPerLayer) {
    const int layers = GetParam();
    paintLayers(layers);
    // The reference goes into targets of its own, so the recomposite that follows cannot overwrite
    // it.
    const Expected e = layerByLayer();
    bufferTemp& k = c();
    k.fullRecomposite();
    const auto height = platform::readTexture(*e.height);
    // One step of difference is allowed because the reference stores, and so rounds, its result
    // after every layer, while a combined pass does so less often.
    EXPECT_LE(maxDifference(platform::readTexture(*k.texture), platform::readTexture(*e.colour)), 1);
    EXPECT_LE(maxDifference(platform::readTexture(*k.tex_t), height), 1);
    EXPECT_LE(maxDifference(platform::readTexture(*k.texture_t), height), 1);
    EXPECT_LE(maxDifference(platform::readTexture(*k.m_paperInfo), platform::readTexture(*e.info)), 1);
    // The stacked bands are higher than the lowest layer alone: the heights really add up.
    if (layers > 1) {
        // Without this check the comparisons above would also pass if both methods ignored the
        // heights of all layers but the lowest.
        EXPECT_GT(maxDifference(height, platform::readTexture(*k.m_layerList[0]->data)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Stacks, CompositeOfLayers, ::testing::Values(1, 3, 10));

TEST_F(Composite, RegionCompositeEqualsTheFullOneInsideTheRegion) {
    paintLayers(10);
    bufferTemp& k = c();
    k.fullRecomposite();
    const int w = k.m_width, h = k.m_height;
    // The offsets and the odd height keep the region off round positions: on a canvas of 900 x 562
    // it starts at (183, 141), so an error of one pixel in the mapping would show.
    const platform::PixelRect region{w / 5 + 3, h / 4 + 1, 128, 97};
    std::vector<const DrawLayer*> stack;
    for (const auto& l : k.m_layerList) stack.push_back(l.get());
    auto colour = target(region.width, region.height);
    auto height = target(region.width, region.height);
    auto info = target(region.width, region.height);
    // The order colour, height, info is the same as in the accumulators below; swapping two
    // entries would write one plane into another's target.
    RenderTarget* outputs[3] = {colour.get(), height.get(), info.get()};
    platform::Material& m = *k.m_layerMat;
    // The region is given as fractions of the canvas: x = 183 of 900 becomes about 0.203 and a
    // width of 128 about 0.142.
    m.setVector("uv_rect", {static_cast<float>(region.x) / static_cast<float>(w),
                            static_cast<float>(region.y) / static_cast<float>(h),
                            static_cast<float>(region.width) / static_cast<float>(w),
                            static_cast<float>(region.height) / static_cast<float>(h)});
    const Vec4 regionUv = m.getVector("uv_rect");
    // The first eight layers over the whole canvas, then the other two on the region only, going
    // on from the canvas-sized results of the first eight as a segment does.
    auto canvasColour = target(w, h), canvasHeight = target(w, h), canvasInfo = target(w, h);
    RenderTarget* canvasOutputs[3] = {canvasColour.get(), canvasHeight.get(), canvasInfo.get()};
    m.setVector("uv_rect", {0, 0, 1, 1});
    // With no accumulators the pass starts from the paper colour. It must cover the whole canvas,
    // because the next pass reads its results at canvas size.
    gesso::compositeLayersPass(m, std::span(stack).first(8), nullptr, k._paper_color, -1, nullptr, canvasOutputs);
    m.setVector("uv_rect", regionUv);
    const gesso::CompositeAccumulators sofar{canvasColour, canvasHeight, canvasInfo};
    // The accumulators are as large as the canvas but the outputs only as large as the region, so
    // uv_rect has to be back on the region here to pick the matching part.
    gesso::compositeLayersPass(m, std::span(stack).subspan(8), &sofar, k._paper_color, -1, nullptr, outputs);
    m.setVector("uv_rect", {0, 0, 1, 1});
    // The passes above wrote only to the test's own targets, so the engine's textures still hold
    // the full recomposite to compare with.
    EXPECT_LE(maxDifference(platform::readTexture(*colour), readRegion(*k.texture, region)), 1);
    EXPECT_LE(maxDifference(platform::readTexture(*height), readRegion(*k.tex_t, region)), 1);
    EXPECT_LE(maxDifference(platform::readTexture(*info), readRegion(*k.m_paperInfo, region)), 1);
}

}  // namespace
