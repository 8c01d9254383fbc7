// The look of the paint: each test paints through the canvas engine's dab renderer (see
// paint_harness.h) and measures one look target of the paint model.

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/shaders/paint_harness.h"
#include "tests/support/gpu_fixture.h"

namespace paint_test {
namespace {

using platform::Color;
using platform::Image;

constexpr int kMidY = 64;

class PaintLook : public testing_support::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_canvas.init()) << m_canvas.error();
    }
    // A horizontal stroke across the middle of the canvas.
    void strokeAcross(const Brush& brush, float from = 40, float to = 216, float pressure = 1) {
        m_canvas.stroke(brush, {from, kMidY}, {to, kMidY}, pressure);
    }
    PaintHarness m_canvas;
};

double meanHeight(const Image& data, int x0, int x1, int y) {
    double sum = 0;
    for (int x = x0; x < x1; ++x) sum += PaintHarness::heightAt(data, x, y);
    return sum / (x1 - x0);
}

// Mean squared difference between neighbours, along x (dir 0) or y (dir 1), over a box.
double roughness(const Image& data, int x0, int x1, int y0, int y1, int dir) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            double d =
                PaintHarness::heightAt(data, x + (dir == 0), y + (dir == 1)) - PaintHarness::heightAt(data, x, y);
            sum += d * d;
            ++n;
        }
    return sum / n;
}

double luminanceDeviation(const Image& image, int x0, int y0, int w, int h) {
    double sum = 0, squares = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            double l = luminance(pixel(image, x, y));
            sum += l;
            squares += l * l;
        }
    double n = w * h, m = sum / n;
    return std::sqrt(std::max(squares / n - m * m, 0.0));
}

double meanAbsDifference(const Image& a, const Image& b, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) sum += std::abs(luminance(pixel(a, x, y)) - luminance(pixel(b, x, y)));
    return sum / (w * h);
}

TEST_F(PaintLook, ThickOilLeavesARaisedBandWithGroovesAlongItAndRidgesAtItsSides) {
    strokeAcross(oilThick());
    Image data = m_canvas.layerData();
    keep(m_canvas.lit("map_test", 0.68f, 0.5f), "relief_lit");
    // The profile across the stroke, averaged along its middle. The tip's radius is 12 pixels.
    std::vector<double> across;
    for (int dy = -18; dy <= 18; ++dy) across.push_back(meanHeight(data, 90, 170, kMidY + dy));
    auto at = [&](int dy) { return across[static_cast<std::size_t>(dy + 18)]; };
    const double top = *std::max_element(across.begin(), across.end());
    EXPECT_GT(top, 0.08) << "a raised band";
    EXPECT_GT(at(0), 0.5 * top);
    // It falls off at its sides: nothing beyond the tip.
    for (int dy : {-16, 16}) EXPECT_LT(at(dy), 0.1 * top) << dy;
    // Ridges: toward each side the body rises again before it falls.
    for (int side : {-1, 1}) {
        double ridge = std::max({at(side * 9), at(side * 10), at(side * 11)});
        double inside = std::min({at(side * 6), at(side * 7)});
        EXPECT_GT(ridge, inside * 1.05) << "side " << side;
    }
    // Bristle grooves run along the stroke: the body changes across it far more than along it.
    double acrossRoughness = roughness(data, 90, 170, kMidY - 6, kMidY + 6, 1);
    double alongRoughness = roughness(data, 90, 170, kMidY - 6, kMidY + 6, 0);
    EXPECT_GT(acrossRoughness, 4 * alongRoughness);
    EXPECT_GT(acrossRoughness, 1e-6);
    // Under the light it reads as relief: the lit stroke varies far more than the bare paper.
    Image lit = m_canvas.lit("map_test", 0.68f, 0.5f);
    EXPECT_GT(luminanceDeviation(lit, 90, kMidY - 10, 80, 20), 2.5 * luminanceDeviation(lit, 90, 4, 80, 20));
}

TEST_F(PaintLook, MovingTheLightReshadesTheReliefAndOnlyTheGrainOfBarePaper) {
    strokeAcross(oilThick());
    for (const char* paper : {"map", "map_test"}) {
        Image a = m_canvas.lit(paper, -30, -20);
        Image b = m_canvas.lit(paper, 20, 30);
        keep(a, std::string("light_a_") + paper);
        keep(b, std::string("light_b_") + paper);
        double relief = meanAbsDifference(a, b, 60, kMidY - 10, 140, 20);
        double bare = meanAbsDifference(a, b, 60, 4, 140, 20);
        EXPECT_GT(relief, 0.04) << paper;
        EXPECT_GT(relief, 2 * bare) << paper;
        // The bare sheet keeps its brightness; what changes there is the grain's shading.
        EXPECT_NEAR(luminance(mean(a, 60, 4, 140, 20)), luminance(mean(b, 60, 4, 140, 20)), 0.03) << paper;
        EXPECT_GT(bare, 0.002) << paper;
    }
}

TEST_F(PaintLook, ThinPaintLetsTheBlackShowThroughAndThickPaintCoversIt) {
    m_canvas.fillLayer({0, 0, 0, 1}, 0);
    Brush white = oil();
    white.coverMode = 1;
    white.coverRate = 10;
    white.color = {1, 1, 1, 1};
    white.paintModel = 6;  // an even body, so that thickness alone differs
    white.p = 0.04f;
    m_canvas.stroke(white, {30, 40}, {220, 40});
    white.p = 1.0f;
    white.thicknessRate = 1.0f;
    m_canvas.stroke(white, {30, 90}, {220, 90});
    Image c = m_canvas.composite();
    keep(c, "cover");
    float thin = luminance(mean(c, 100, 38, 50, 5));
    float thick = luminance(mean(c, 100, 88, 50, 5));
    EXPECT_GT(thin, 0.05f) << "some paint";
    EXPECT_LT(thin, 0.6f) << "the black shows through";
    EXPECT_GT(thick, 0.75f);
    // Opacity follows thickness, not a flat alpha: where the thin body thins toward its edge the
    // cover falls with it, though the tip covers those pixels fully.
    Image data = m_canvas.layerData();
    double hMiddle = meanHeight(data, 100, 150, 40), hSide = meanHeight(data, 100, 150, 47);
    ASSERT_LT(hSide, hMiddle * 0.9);
    EXPECT_LT(luminance(mean(c, 100, 47, 50, 1)), thin * 0.95f);
}

TEST_F(PaintLook, YellowOverWetBlueMixesToGreen) {
    m_canvas.fillLayer({0.1f, 0.25f, 0.85f, 1}, 0.1f);
    Brush yellow = oil();
    yellow.color = {0.95f, 0.85f, 0.1f, 1};
    yellow.blendRatio = 0.5f;
    strokeAcross(yellow);
    Image c = m_canvas.composite();
    keep(c, "mix");
    // Where they first meet, before the brush has taken up much blue.
    Color mixed = mean(c, 60, kMidY - 3, 40, 6);
    // Green: green the strongest channel, the hue between yellow-green and blue-green.
    EXPECT_GT(mixed.g, mixed.r + 0.08f) << mixed.r << " " << mixed.g << " " << mixed.b;
    EXPECT_GT(mixed.g, mixed.b + 0.08f) << mixed.r << " " << mixed.g << " " << mixed.b;
    const float hi = std::max({mixed.r, mixed.g, mixed.b}), lo = std::min({mixed.r, mixed.g, mixed.b});
    const float hue = 60.0f * ((mixed.b - mixed.r) / (hi - lo) + 2.0f);
    EXPECT_GT(hue, 80.0f) << "hue " << hue;
    EXPECT_LT(hue, 170.0f) << "hue " << hue;
    // Not grey, as mixing the light would give: clearly saturated.
    EXPECT_GT((hi - lo) / hi, 0.3f) << "saturation " << (hi - lo) / hi;
}

// Stripes of red and blue along x, three pixels each, on the left of the canvas.
void stripes(PaintHarness& canvas) {
    canvas.fillLayer({1, 1, 1, 0}, 0);
    Brush band = oil();
    band.paintModel = 6;
    band.size = 6;
    band.p = 1;  // a full load: each stripe covers the wet one beside it instead of mixing in
    for (int i = 0; i < 6; ++i) {
        band.color = i % 2 ? Color{0.1f, 0.2f, 0.9f, 1} : Color{0.9f, 0.1f, 0.1f, 1};
        canvas.stroke(band, {10, static_cast<float>(kMidY - 9 + i * 3)}, {120, static_cast<float>(kMidY - 9 + i * 3)});
    }
}

TEST_F(PaintLook, ADirtyBrushLaysWhatItPickedUpAsStreaks) {
    stripes(m_canvas);
    Brush brush = oil();
    brush.washing = false;
    brush.blendRatio = 0.8f;
    brush.color = {0.5f, 0.5f, 0.5f, 1};
    m_canvas.stroke(brush, {30, kMidY}, {110, kMidY});
    m_canvas.stroke(brush, {150, kMidY}, {240, kMidY});
    Image c = m_canvas.composite();
    keep(c, "pickup");
    keep(m_canvas.brushColour(), "pickup_brush");
    // Across the second stroke (on blank paper) the colour swings between red and blue...
    auto redness = [&](int x, int y) {
        Color p = pixel(c, x, y);
        return p.r - p.b;
    };
    std::vector<float> across;
    for (int dy = -6; dy <= 6; ++dy) {
        float sum = 0;
        for (int x = 170; x < 200; ++x) sum += redness(x, kMidY + dy);
        across.push_back(sum / 30);
    }
    float swing = *std::max_element(across.begin(), across.end()) - *std::min_element(across.begin(), across.end());
    EXPECT_GT(swing, 0.25f) << "streaks, not one averaged colour";
    // ...and holds along it: the streaks run with the stroke.
    for (int dy : {-3, 0, 3}) {
        float lo = 1, hi = -1;
        for (int x = 170; x < 200; ++x) {
            lo = std::min(lo, redness(x, kMidY + dy));
            hi = std::max(hi, redness(x, kMidY + dy));
        }
        EXPECT_LT(hi - lo, swing * 0.6f) << dy;
    }
}

TEST_F(PaintLook, SmudgeDragsPaintAlongAndTheEraserTakesColourAndBodyAway) {
    m_canvas.fillLayer({1, 1, 1, 0}, 0);
    Brush bar = oilThick();
    bar.paintModel = 6;
    bar.color = {0.9f, 0.1f, 0.1f, 1};
    bar.size = 12;
    m_canvas.stroke(bar, {100, 30}, {100, 100});
    Image before = m_canvas.layerColour();
    ASSERT_LT(pixel(before, 130, kMidY).a, 0.05f);

    Brush smudge = oilThick();
    smudge.tool = 3;
    smudge.washing = false;
    m_canvas.stroke(smudge, {100, kMidY}, {190, kMidY});
    Image after = m_canvas.layerColour();
    keep(m_canvas.composite(), "smudge");
    Color dragged = mean(after, 115, kMidY - 2, 20, 4);
    EXPECT_GT(dragged.a, 0.3f) << "red dragged to the right of the bar";
    EXPECT_GT(dragged.r, dragged.b + 0.3f);

    // The eraser over thick paint.
    m_canvas.fillLayer({0.2f, 0.5f, 0.2f, 1}, 0.3f);
    Brush eraser = oilThick();
    eraser.tool = 5;
    strokeAcross(eraser);
    Image erased = m_canvas.layerColour();
    Image data = m_canvas.layerData();
    EXPECT_LT(mean(erased, 100, kMidY - 3, 60, 6).a, 0.2f);
    EXPECT_LT(meanHeight(data, 100, 160, kMidY), 0.1);
    // Away from the eraser the paint stays.
    EXPECT_GT(pixel(erased, 128, 10).a, 0.95f);
    EXPECT_NEAR(PaintHarness::heightAt(data, 128, 10), 0.3, 0.002);
}

TEST_F(PaintLook, DilutePaintSpreadsAndDriesOverTheStepsAfterTheStroke) {
    Brush oilBrush = oil();
    strokeAcross(oilBrush, 40, 100);
    EXPECT_LT(pixel(m_canvas.wetness(), 70, kMidY).r, 0.02f) << "oil does not stay wet";

    Brush wet = dilute();
    wet.color = {0.1f, 0.3f, 0.8f, 1};
    strokeAcross(wet, 140, 220);
    EXPECT_GT(pixel(m_canvas.wetness(), 180, kMidY).r, 0.5f);
    auto width = [&](const Image& colour) {
        int n = 0;
        for (int y = 0; y < 128; ++y) n += pixel(colour, 180, y).a > 0.01f;
        return n;
    };
    int before = width(m_canvas.layerColour());
    Image oilBefore = m_canvas.layerColour();
    double hBefore = PaintHarness::heightAt(m_canvas.layerData(), 180, kMidY);
    // 70 fixed steps, a drying pass on every third.
    for (int step = 69; step >= 0; --step)
        if (step % 3 == 0) m_canvas.dryingStep();
    keep(m_canvas.composite(), "dilute");
    int after = width(m_canvas.layerColour());
    EXPECT_GE(after, before + 2) << "spreads a little";
    EXPECT_LE(after, before + 12) << "only a little";
    EXPECT_LT(pixel(m_canvas.wetness(), 180, kMidY).r, 0.05f) << "dry at the end";
    EXPECT_GT(PaintHarness::heightAt(m_canvas.layerData(), 180, kMidY), hBefore * 0.3);
    // The oil stroke beside it is not touched.
    EXPECT_NEAR(pixel(m_canvas.layerColour(), 70, kMidY).a, pixel(oilBefore, 70, kMidY).a, 1.5f / 255);
    EXPECT_GT(pixel(oilBefore, 70, kMidY).a, 0.3f);
}

TEST_F(PaintLook, MetalCatchesABrightTintedHighlight) {
    Brush gold = metal();
    gold.color = {0.85f, 0.62f, 0.18f, 1};
    m_canvas.stroke(gold, {40, 40}, {216, 40});
    Brush plain = gold;
    plain.metallic = 0;
    m_canvas.stroke(plain, {40, 90}, {216, 90});
    Image info = m_canvas.info();
    EXPECT_NEAR(pixel(info, 128, 40).b, 0.7f, 0.08f);
    EXPECT_LT(pixel(info, 128, 90).b, 0.05f);
    // The light swept across the menu's range; each stroke's best highlight.
    Color metalTop{0, 0, 0, 0}, oilTop{0, 0, 0, 0};
    float metalMean = 0;
    for (float ly = -30; ly <= 60; ly += 15) {
        Image lit = m_canvas.lit("map_test", 0, ly);
        if (ly == 0) keep(lit, "metal");
        for (int y = -10; y <= 10; ++y)
            for (int x = 60; x < 200; ++x) {
                if (luminance(pixel(lit, x, 40 + y)) > luminance(metalTop)) metalTop = pixel(lit, x, 40 + y);
                if (luminance(pixel(lit, x, 90 + y)) > luminance(oilTop)) oilTop = pixel(lit, x, 90 + y);
            }
        if (ly == 0) metalMean = luminance(mean(lit, 60, 34, 140, 12));
    }
    EXPECT_GT(luminance(metalTop), 1.5f * metalMean) << "a highlight, not the body";
    // Tinted by the paint: a gold highlight, not a white one.
    EXPECT_GT(metalTop.r - metalTop.b, 0.25f);
}

TEST_F(PaintLook, ASlowGradientOfThicknessGivesReliefWithoutSteps) {
    Brush brush = oilThick();
    brush.paintModel = 6;
    m_canvas.usePaperTooth = false;
    m_canvas.paperGrainScale = 0;
    m_canvas.useBrushGrain = false;
    m_canvas.stroke(brush, {20, kMidY}, {236, kMidY}, 1.0f, DabPasses::Batched, 16, 0.3f);
    Image data = m_canvas.layerData();
    std::vector<double> h;
    for (int x = 60; x < 200; ++x) h.push_back(PaintHarness::heightAt(data, x, kMidY));
    ASSERT_GT(h.back(), h.front() + 0.02) << "a gradient";
    double biggest = 0;
    for (std::size_t i = 1; i < h.size(); ++i) biggest = std::max(biggest, std::abs(h[i] - h[i - 1]));
    // Each pixel's change is well below one 8-bit step: 16-bit height has no stairs.
    EXPECT_LT(biggest, 0.5 / 255);
    // And the light shows none: no spikes in brightness along the slope.
    Image lit = m_canvas.lit("map", 0.68f, 0.5f);
    keep(lit, "gradient");
    double spike = 0;
    for (int x = 61; x < 199; ++x) {
        double l0 = luminance(pixel(lit, x - 1, kMidY)), l1 = luminance(pixel(lit, x, kMidY)),
               l2 = luminance(pixel(lit, x + 1, kMidY));
        spike = std::max(spike, std::abs(l2 - 2 * l1 + l0));
    }
    EXPECT_LT(spike, 3.0 / 255);
}

TEST_F(PaintLook, EveryPaintModelAndRenderTypeLooksDifferent) {
    struct Look {
        std::vector<double> profile;
        Color colour;
    };
    auto lookOf = [&](int model, int renderType) {
        PaintHarness canvas;
        EXPECT_TRUE(canvas.init());
        Brush brush = oil();
        brush.paintModel = model;
        brush.renderType = renderType;
        brush.color = {0.2f, 0.4f, 0.8f, 1};
        canvas.stroke(brush, {60, kMidY}, {160, kMidY});
        Image data = canvas.layerData();
        Look look;
        for (int dy = -14; dy <= 14; ++dy)
            for (int x : {100, 104}) look.profile.push_back(PaintHarness::heightAt(data, x, kMidY + dy));
        look.colour = mean(canvas.composite(), 95, kMidY - 8, 20, 16);
        return look;
    };
    auto distance = [](const Look& a, const Look& b) {
        double d = 0;
        for (std::size_t i = 0; i < a.profile.size(); ++i) d += std::abs(a.profile[i] - b.profile[i]);
        d /= static_cast<double>(a.profile.size());
        double c =
            std::abs(a.colour.r - b.colour.r) + std::abs(a.colour.g - b.colour.g) + std::abs(a.colour.b - b.colour.b);
        return d + c * 0.1;
    };
    std::vector<Look> models;
    for (int m = 0; m <= 6; ++m) models.push_back(lookOf(m, 1));
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j)
            EXPECT_GT(distance(models[i], models[j]), 0.004) << "models " << i << " and " << j;
    std::vector<Look> renders;
    for (int r = 0; r <= 2; ++r) renders.push_back(lookOf(4, r));
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GT(distance(renders[i], renders[j]), 0.004) << "render types " << i << " and " << j;
}

}  // namespace
}  // namespace paint_test
