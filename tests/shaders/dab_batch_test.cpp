// A batch of dabs in one pass of the dab renderer gives what one pass per dab gives, with the
// copies and the dilution pass between them.

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/shaders/paint_harness.h"
#include "tests/support/gpu_fixture.h"

namespace paint_test {
namespace {

using platform::Image;

int largestDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    return worst;
}

class DabBatch : public testing_support::GpuTest {};

TEST_F(DabBatch, EqualsOnePassPerDab) {
    struct Case {
        const char* what;
        Brush brush;
    };
    Brush diluted = oil();
    diluted.diluteRate = 0.6f;  // the dilution pass thins the first five dabs of each segment
    Brush onInfo = metal();     // canvas type 2: the info is fed back from dab to dab
    Brush tail = oil();
    tail.blendType = 1;
    tail.blendRatio = 0.6f;
    tail.paintModel = 5;
    Brush eraser = oilThick();
    eraser.tool = 5;
    Brush smudge = oil();
    smudge.tool = 3;  // scrapes the paint along, reading beside the pixel
    const Case cases[] = {{"diluted oil", diluted},
                          {"metal on canvas 2", onInfo},
                          {"soft tail over paint", tail},
                          {"eraser", eraser},
                          {"smudge", smudge}};
    for (const Case& c : cases) {
        PaintHarness batched, single;
        ASSERT_TRUE(batched.init()) << batched.error();
        ASSERT_TRUE(single.init()) << single.error();
        for (PaintHarness* canvas : {&batched, &single}) {
            canvas->fillLayer({0.2f, 0.3f, 0.7f, 0.8f}, 0.05f);
            // A slanted stroke, so that the dabs' squares overlap unevenly; 24 dabs a segment.
            canvas->stroke(c.brush, {40, 30}, {150, 90}, 0.9f,
                           canvas == &batched ? DabPasses::Batched : DabPasses::OnePerDab, 24);
        }
        EXPECT_LE(largestDifference(batched.layerColour(), single.layerColour()), 1) << c.what;
        EXPECT_LE(largestDifference(batched.layerData(), single.layerData()), 1) << c.what;
        EXPECT_LE(largestDifference(batched.wetness(), single.wetness()), 1) << c.what;
        EXPECT_LE(largestDifference(batched.info(), single.info()), 1) << c.what;
        // The stroke left paint, so the comparison means something.
        EXPECT_GT(PaintHarness::heightAt(batched.layerData(), 95, 60), 0.0) << c.what;
    }
}

}  // namespace
}  // namespace paint_test
