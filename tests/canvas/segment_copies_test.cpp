// A segment's passes read and write the canvas's targets in place (the first dab pass reads the
// colour, info and height so far at the region's place, the region composite writes the shown
// targets itself, the pick-up goes first): they paint exactly what the segment made with copies
// between its passes, in the middle of a stroke and after its end, on one layer and on more
// layers than one composite pass takes, with long segments of several dab passes and with the
// eraser.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/dab_renderer.h"
#include "canvas/layer_composite.h"
#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/support/png_reader.h"

using testing_support::PaintingRun;

namespace {

struct Case {
    const char* name;
    int layers;
    int size;
    int samples;         // pen samples along the stroke: few make long segments of several dab passes
    bool eraser;         // the second stroke erases across the first
    bool pooled = true;  // work-region targets pooled by size bucket, or made at each region's size
};

struct Shot {
    std::string name;
    platform::Image image;
};

// What a run leaves, by name: the canvas's targets in the middle of the second stroke and after
// its end.
struct Painted {
    std::vector<Shot> shots;
    long long paintedPixels = 0;
};

class Runner {
public:
    explicit Runner(PaintingRun& run) : m_run(run) {}

    // Pen samples from `from` to `to` along a wave, the pen lifted at the end when asked.
    void stroke(float x0, float y0, float x1, float y1, int samples, bool eraser, bool lift) {
        gesso::bufferTemp& c = m_run.canvas();
        c.m_button_t = 0;
        std::ostringstream text;
        long long frame = m_run.engine().frameIndex();
        auto key = [&](const char* type) {
            text << "{\"frame\": " << frame++ << ", \"type\": \"" << type << "\", \"key\": \"space\"}\n";
        };
        auto pen = [&](float x, float y, float p, bool tip) {
            text << "{\"frame\": " << frame++ << ", \"type\": \"pen\", \"x\": " << x << ", \"y\": " << y
                 << ", \"pressure\": " << p << ", \"tip\": " << (tip ? "true" : "false") << ", \"in_range\": true}\n";
        };
        if (eraser) key("key_down");
        for (int i = 0; i <= samples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(samples);
            pen(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + 40 * std::sin(t * 6), 0.4f + 0.5f * t, true);
        }
        if (lift) pen(x1, y1 + 40 * std::sin(6.0f), 0, false);
        if (eraser && lift) key("key_up");
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        m_run.engine().setScript(std::move(*parsed));
        m_run.runFrames(samples + 10);
    }

private:
    PaintingRun& m_run;
};

Painted paint(const Case& k, bool copied) {
    Painted out;
    PaintingRun run(900, 600, 96);
    if (!run.startPainting()) {
        ADD_FAILURE() << run.error();
        return out;
    }
    gesso::bufferTemp& c = run.canvas();
    c.m_info.size = k.size;
    c.m_info.m_drawWidthStart = 0.3f;
    c.m_info.m_drawWidth = 1;
    c.dabRenderer().setCopiedSegments(copied);
    c.dabRenderer().setPooledScratch(k.pooled);
    run.runFrames(1);
    Runner runner(run);

    // A red stroke on the bottom layer, then the layers above it, then a blue stroke across on
    // the top one (or the eraser).
    c.m_color = {0.8f, 0.2f, 0.1f, 1};
    runner.stroke(200, 250, 700, 330, 60, false, true);
    for (int i = 1; i < k.layers; ++i) {
        c.m_button_t = 0;
        c.addLayer();
        run.runFrames(2);
    }
    c.m_color = {0.2f, 0.3f, 0.8f, 1};
    runner.stroke(300, 150, 600, 450, k.samples, k.eraser, false);
    auto shoot = [&](const std::string& when) {
        const gesso::DrawLayer* layer = c.currentLayer();
        if (!layer) {
            ADD_FAILURE() << "no current layer";
            return;
        }
        const std::pair<const char*, const platform::Texture*> targets[] = {
            {"layer colour", layer->layer.get()},       {"layer height", layer->data.get()},
            {"layer info", layer->info.get()},          {"stroke colour", c.tempBuffer.get()},
            {"shown colour", c.texture.get()},          {"shown height", c.tex_t.get()},
            {"second shown height", c.texture_t.get()}, {"shown info", c.m_paperInfo.get()},
            {"wetness", c.m_paperInfo_t.get()},         {"brush load", c.colorBuffer.get()},
            {"brush load copy", c.m_colorBuffer.get()},
        };
        for (const auto& [name, texture] : targets)
            if (texture) out.shots.push_back({when + " " + name, platform::readTexture(*texture)});
    };
    shoot("mid-stroke:");
    runner.stroke(600, 450, 600, 450, 1, k.eraser, true);
    shoot("after the stroke:");
    platform::input().setPen({});
    for (const Shot& s : out.shots)
        if (s.name == "mid-stroke: stroke colour")
            for (int y = 0; y < s.image.height; ++y)
                for (int x = 0; x < s.image.width; ++x) out.paintedPixels += s.image.at(x, y)[3] > 20;
    return out;
}

class SegmentCopies : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(SegmentCopies, PassesInPlacePaintWhatTheCopiesBetweenThemPainted) {
    const Case& k = GetParam();
    const Painted copied = paint(k, true);
    const Painted inPlace = paint(k, false);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(copied.shots.size(), inPlace.shots.size());
    // The second stroke laid paint (the eraser lays none into the stroke colour).
    if (!k.eraser) {
        EXPECT_GT(copied.paintedPixels, 50LL * k.size);
    }
    for (std::size_t i = 0; i < copied.shots.size(); ++i) {
        const platform::Image& a = copied.shots[i].image;
        const platform::Image& b = inPlace.shots[i].image;
        ASSERT_EQ(a.width, b.width) << copied.shots[i].name;
        ASSERT_EQ(a.height, b.height) << copied.shots[i].name;
        const testing_support::ImageDifference d = testing_support::imageDifference(a, b);
        EXPECT_EQ(d.pixels, 0) << copied.shots[i].name << ": largest difference " << d.largest;
    }
}

INSTANTIATE_TEST_SUITE_P(Strokes, SegmentCopies,
                         ::testing::Values(Case{"one_layer", 1, 40, 50, false},
                                           Case{"more_layers_than_a_composite_pass", gesso::kCompositeLayers + 2, 40,
                                                50, false},
                                           Case{"long_segments", 3, 24, 6, false}, Case{"eraser", 1, 60, 40, true},
                                           // Segments of many passes with a small tip, an odd and
                                           // an even count among them; with targets made at each
                                           // region's size; erasing.
                                           Case{"many_passes_small_tip", 1, 8, 2, false},
                                           Case{"long_segments_unpooled", 3, 24, 6, false, false},
                                           Case{"long_segments_eraser", 1, 24, 4, true}),
                         [](const auto& param) { return std::string(param.param.name); });
