// Look targets of the paint along a stroke and between strokes: wet mixing, the load a dirty
// brush carries, build-up over passes, scraping and erasing, and bristle marks that live along
// the stroke. Each paints through the canvas engine's dab renderer (paint_harness.h) and names
// the figure it measures.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "tests/shaders/paint_harness.h"
#include "tests/support/gpu_fixture.h"

namespace paint_test {
namespace {

using platform::Color;
using platform::Image;

constexpr int kMidY = 64;

class PaintAlong : public testing_support::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_canvas.init()) << m_canvas.error();
    }
    PaintHarness m_canvas;
};

struct Hsv {
    double hue, saturation, value;
};

Hsv hsvOf(Color c) {
    double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    double h = 0;
    if (d > 1e-6) {
        if (hi == c.r)
            h = std::fmod((c.g - c.b) / d + 6.0, 6.0);
        else if (hi == c.g)
            h = (c.b - c.r) / d + 2.0;
        else
            h = (c.r - c.g) / d + 4.0;
    }
    return {h * 60.0, hi > 0 ? d / hi : 0.0, hi};
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n, mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(std::max(aa * bb, 1e-30));
}

// The height across the stroke at one column, inside the middle of the tip.
std::vector<double> crossSection(const Image& data, int x, int halfWidth) {
    std::vector<double> h;
    for (int dy = -halfWidth; dy <= halfWidth; ++dy) h.push_back(PaintHarness::heightAt(data, x, kMidY + dy));
    return h;
}

// Wet mixing: the second paint laid into the first while it is wet, measured where they meet.
TEST_F(PaintAlong, WetPaintMixesAsPigmentWhereTheStrokesMeet) {
    struct Pair {
        const char* name;
        Color ground, laid;
        double hueLow, hueHigh, minSaturation;
    };
    const Pair pairs[] = {
        // Blue and yellow: green, not grey and not yellow over blue.
        {"yellow into blue", {0.1f, 0.25f, 0.85f, 1}, {0.95f, 0.85f, 0.1f, 1}, 80, 170, 0.3},
        // Red and white: pink, the hue of the red kept.
        {"red into white", {1, 1, 1, 1}, {0.85f, 0.1f, 0.12f, 1}, -12, 12, 0.15},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        PaintHarness canvas;
        ASSERT_TRUE(canvas.init()) << canvas.error();
        canvas.fillLayer(pair.ground, 0.1f);
        Brush brush = oil();
        brush.color = pair.laid;
        canvas.stroke(brush, {40, kMidY}, {216, kMidY}, 0.8f);
        Image c = canvas.composite();
        keep(c, std::string("mix_") + (pair.ground.b > 0.9f && pair.ground.r > 0.9f ? "white" : "blue"));
        const Color mixed = mean(c, 70, kMidY - 3, 40, 6);
        Hsv hsv = hsvOf(mixed);
        if (hsv.hue > 180) hsv.hue -= 360;
        EXPECT_GE(hsv.hue, pair.hueLow) << "hue " << hsv.hue << " of (" << mixed.r << ", " << mixed.g << ", " << mixed.b
                                        << ")";
        EXPECT_LE(hsv.hue, pair.hueHigh) << "hue " << hsv.hue;
        EXPECT_GT(hsv.saturation, pair.minSaturation) << "saturation " << hsv.saturation;
        // Mixed, not the laid paint over the ground: it differs clearly from both.
        const Hsv laid = hsvOf(pair.laid);
        const double fromLaid =
            std::abs(mixed.r - pair.laid.r) + std::abs(mixed.g - pair.laid.g) + std::abs(mixed.b - pair.laid.b);
        EXPECT_GT(fromLaid, 0.12) << "the laid paint alone (hue " << laid.hue << ")";
        if (pair.ground.r > 0.9f) {
            EXPECT_GT(hsv.value, 0.8) << "pink is light";
        }
    }
}

// A dirty brush (washing off) lays the stripes it picked up as streaks across the tip, and its
// own colour comes through as it lays them down along the stroke.
TEST_F(PaintAlong, PickedUpStreaksFadeAlongTheNextStroke) {
    m_canvas.fillLayer({1, 1, 1, 0}, 0);
    Brush band = oil();
    band.paintModel = 6;
    band.size = 6;
    for (int i = 0; i < 6; ++i) {
        band.color = i % 2 ? Color{0.1f, 0.2f, 0.9f, 1} : Color{0.9f, 0.1f, 0.1f, 1};
        m_canvas.stroke(band, {10, static_cast<float>(kMidY - 9 + i * 3)}, {60, static_cast<float>(kMidY - 9 + i * 3)});
    }
    Brush brush = oil();
    brush.washing = false;
    brush.blendRatio = 0.8f;
    brush.color = {0.5f, 0.5f, 0.5f, 1};
    m_canvas.stroke(brush, {20, kMidY}, {55, kMidY});
    m_canvas.stroke(brush, {70, kMidY}, {250, kMidY});
    Image c = m_canvas.composite();
    keep(c, "pickup_fade");
    auto swingAt = [&](int x0) {
        std::vector<float> across;
        for (int dy = -6; dy <= 6; ++dy) {
            float sum = 0;
            for (int x = x0; x < x0 + 16; ++x) {
                Color p = pixel(c, x, kMidY + dy);
                sum += p.r - p.b;
            }
            across.push_back(sum / 16);
        }
        return *std::max_element(across.begin(), across.end()) - *std::min_element(across.begin(), across.end());
    };
    const float early = swingAt(86), late = swingAt(214);
    EXPECT_GT(early, 0.2f) << "streaks at the start: swing " << early;
    EXPECT_LT(late, early * 0.6f) << "faded along the stroke: " << early << " at the start, " << late << " at the end";
}

// Each pass over the same place adds relief, less each time, up to the viscosity bound.
TEST_F(PaintAlong, PassesBuildReliefUpToTheViscosityBound) {
    Brush brush = oilThick();
    brush.paintModel = 6;
    std::vector<double> tops;
    int passes = 0;
    for (int target : {1, 2, 4, 8, 16}) {
        for (; passes < target; ++passes) m_canvas.stroke(brush, {40, kMidY}, {216, kMidY});
        Image data = m_canvas.layerData();
        double sum = 0;
        for (int x = 100; x < 160; ++x) sum += PaintHarness::heightAt(data, x, kMidY);
        tops.push_back(sum / 60);
    }
    keep(m_canvas.lit("map_test", 0.68f, 0.5f), "build_up");
    EXPECT_GT(tops[1], tops[0] * 1.3) << "2 passes " << tops[1] << " over 1 pass " << tops[0];
    EXPECT_GT(tops[3], tops[2] * 1.05) << "8 passes " << tops[3] << " over 4 " << tops[2];
    // Less each time, and no further after the bound.
    EXPECT_LT((tops[4] - tops[3]) / 8, (tops[1] - tops[0]) * 0.5)
        << "a pass of 8 to 16 adds " << (tops[4] - tops[3]) / 8;
    EXPECT_LT(tops[4], tops[0] * 4.0) << "bounded: 16 passes " << tops[4] << ", 1 pass " << tops[0];
}

// Scraping across a thick bar drags its colour and its body along the stroke; the eraser takes
// colour and body away with the tip's soft edge, not a hard cut.
TEST_F(PaintAlong, ScrapingMovesTheBodyAlongAndTheEraserFollowsTheTip) {
    m_canvas.fillLayer({1, 1, 1, 0}, 0);
    Brush bar = oilThick();
    bar.paintModel = 6;
    bar.color = {0.9f, 0.1f, 0.1f, 1};
    bar.size = 12;
    m_canvas.stroke(bar, {100, 20}, {100, 108});
    const Image before = m_canvas.layerData();
    const double barHeight = PaintHarness::heightAt(before, 100, kMidY);
    ASSERT_GT(barHeight, 0.02);
    ASSERT_LT(PaintHarness::heightAt(before, 122, kMidY), barHeight * 0.05);

    Brush smudge = oilThick();
    smudge.tool = 3;
    smudge.washing = false;
    m_canvas.stroke(smudge, {96, kMidY}, {190, kMidY});
    const Image after = m_canvas.layerData();
    keep(m_canvas.lit("map_test", 0.68f, 0.5f), "scrape");
    double movedTo = 0;
    for (int x = 112; x < 130; ++x) movedTo = std::max(movedTo, PaintHarness::heightAt(after, x, kMidY));
    EXPECT_GT(movedTo, barHeight * 0.2) << "body dragged to the right: " << movedTo << " of the bar's " << barHeight;
    EXPECT_LT(PaintHarness::heightAt(after, 100, kMidY), barHeight * 0.95) << "and off the bar";
    // Where the tip met bare paper before any paint, it laid no body of its own.
    EXPECT_LT(PaintHarness::heightAt(after, 180, kMidY + 20), 0.002);

    // The eraser: across its stroke the cover falls off over several pixels at each side.
    PaintHarness erasing;
    ASSERT_TRUE(erasing.init());
    erasing.fillLayer({0.2f, 0.5f, 0.2f, 1}, 0.3f);
    Brush eraser = oilThick();
    eraser.tool = 5;
    erasing.stroke(eraser, {40, kMidY}, {216, kMidY});
    const Image erased = erasing.layerColour();
    keep(erasing.composite(), "erase_edge");
    EXPECT_LT(pixel(erased, 128, kMidY).a, 0.1f);
    int partly = 0;
    for (int y = 0; y < 128; ++y) {
        float a = pixel(erased, 128, y).a;
        partly += a > 0.15f && a < 0.85f;
    }
    EXPECT_GE(partly, 4) << "rows partly erased at the edges: " << partly;
}

// The bristle grooves change along one straight stroke as the bristles splay and run dry, and
// keep their course from one dab to the next.
TEST_F(PaintAlong, BristleGroovesLiveAlongTheStroke) {
    m_canvas.usePaperTooth = false;
    m_canvas.useBrushGrain = false;
    Brush brush = oilThick();
    brush.paintModel = 4;
    m_canvas.stroke(brush, {8, kMidY}, {250, kMidY});
    const Image data = m_canvas.layerData();
    keep(m_canvas.lit("map_test", 0.68f, 0.5f), "bristles_along");
    const std::vector<double> first = crossSection(data, 28, 8), near = crossSection(data, 31, 8),
                              far = crossSection(data, 228, 8);
    const double rNear = correlation(first, near), rFar = correlation(first, far);
    EXPECT_GT(rNear, 0.9) << "a groove keeps its course over 3 pixels: " << rNear;
    EXPECT_LT(rFar, 0.8) << "200 pixels on the pattern differs: correlation " << rFar;
}

// A light touch parts the bristles: the mark thins and breaks into streaks.
TEST_F(PaintAlong, ALightTouchBreaksTheMarkIntoStreaks) {
    auto brokenness = [](float pressure) {
        PaintHarness canvas;
        EXPECT_TRUE(canvas.init());
        canvas.usePaperTooth = false;
        Brush brush = oil();
        brush.paintModel = 4;
        canvas.stroke(brush, {40, kMidY}, {216, kMidY}, pressure);
        Image colour = canvas.layerColour();
        keep(canvas.composite(), pressure < 0.5f ? "light_touch" : "full_touch");
        // The spread of cover across the middle half of the mark, against its mean.
        const int half = std::max(static_cast<int>(24 * pressure * 1.5f / 6), 1);
        double sum = 0, squares = 0;
        int n = 0;
        for (int x = 100; x < 160; x += 4)
            for (int dy = -half; dy <= half; ++dy) {
                double a = pixel(colour, x, kMidY + dy).a;
                sum += a;
                squares += a * a;
                ++n;
            }
        const double m = sum / n;
        return std::sqrt(std::max(squares / n - m * m, 0.0)) / std::max(m, 1e-6);
    };
    const double light = brokenness(0.25f), full = brokenness(1.0f);
    EXPECT_GT(light, full * 1.5) << "relative spread of cover: light touch " << light << ", full " << full;
    EXPECT_GT(light, 0.15) << light;
}

}  // namespace
}  // namespace paint_test

namespace paint_test {
namespace {

// A slow pressure ramp: the load and the body follow smoothly, without steps in colour or relief
// (the tip's width is held: its square lies on whole pixels and moves by half a pixel whenever
// its width changes parity, which the engine's dab placement does with or without a ramp).
TEST_F(PaintAlong, ASlowPressureRampShowsNoSteps) {
    m_canvas.usePaperTooth = false;
    m_canvas.paperGrainScale = 0;
    m_canvas.useBrushGrain = false;
    Brush brush = oil();
    brush.paintModel = 6;
    brush.color = {0.2f, 0.35f, 0.7f, 1};
    brush.diluteRate = 0;  // undiluted: no thinning of each segment's first dabs
    m_canvas.stroke(brush, {16, kMidY}, {240, kMidY}, 1.0f, DabPasses::Batched, 16, 0, 0.2f);
    const Image data = m_canvas.layerData();
    const Image colour = m_canvas.composite();
    keep(m_canvas.lit("map", 0.68f, 0.5f), "pressure_ramp");
    std::vector<double> h, l;
    for (int x = 60; x < 200; ++x) {
        h.push_back(PaintHarness::heightAt(data, x, kMidY + 4));
        l.push_back(luminance(pixel(colour, x, kMidY + 4)));
    }
    ASSERT_GT(h.back(), h.front() + 0.01) << "the body grows with the pressure";
    double heightStep = 0, colourBend = 0;
    for (std::size_t i = 1; i < h.size(); ++i) heightStep = std::max(heightStep, std::abs(h[i] - h[i - 1]));
    for (std::size_t i = 1; i + 1 < l.size(); ++i)
        colourBend = std::max(colourBend, std::abs(l[i + 1] - 2 * l[i] + l[i - 1]));
    EXPECT_LT(heightStep, 0.5 / 255) << "largest change of height between neighbours " << heightStep * 255 << " / 255";
    EXPECT_LT(colourBend, 2.5 / 255) << "largest bend of brightness along the ramp " << colourBend * 255 << " / 255";
}

}  // namespace
}  // namespace paint_test
