// The stroke colour shares its canvas-size target with the scratch of the drying spread and of
// a recomposite of several passes (and the unread source of the overlap merge). The painting is
// the same as with a target of its own: strokes ended on one layer and then on another, an undo
// between strokes, the overlap cover mode, wet paint drying, on more layers than one composite
// pass takes, and a redraw and a drying pass while a stroke holds paint in the target.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/layer_composite.h"
#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/canvas/canvas_fixture.h"

using testing_support::PaintingRun;

namespace {

struct Case {
    const char* name;
    int layers;
    int coverMode;           // the brush's cover mode: 0 overlay, 2 overlap
    bool wet;                // a dynamic paint, which runs the drying passes after each stroke
    bool midStroke = false;  // a redraw and a drying pass fall inside the last stroke
};

struct Shot {
    std::string name;
    platform::Image image;
};

void stroke(PaintingRun& run, float x0, float y0, float x1, float y1, bool lift = true) {
    gesso::bufferTemp& c = run.canvas();
    c.m_button_t = 0;
    std::ostringstream text;
    long long frame = run.engine().frameIndex();
    constexpr int kSamples = 30;
    for (int i = 0; i <= kSamples; ++i) {
        const float t = static_cast<float>(i) / kSamples;
        text << "{\"frame\": " << frame++ << ", \"type\": \"pen\", \"x\": " << x0 + (x1 - x0) * t
             << ", \"y\": " << y0 + (y1 - y0) * t + 30 * std::sin(t * 5) << ", \"pressure\": " << 0.5f + 0.4f * t
             << ", \"tip\": true, \"in_range\": true}\n";
    }
    if (lift)
        text << "{\"frame\": " << frame++ << ", \"type\": \"pen\", \"x\": " << x1 << ", \"y\": " << y1
             << ", \"pressure\": 0, \"tip\": false, \"in_range\": true}\n";
    auto parsed = platform::parseInputScript(text.str());
    ASSERT_TRUE(parsed) << parsed.message();
    run.engine().setScript(std::move(*parsed));
    run.runFrames(kSamples + 10);
}

std::vector<Shot> paint(const Case& k, bool shared) {
    std::vector<Shot> shots;
    gesso::bufferTemp::s_sharedScratchTargets = shared;
    PaintingRun run(900, 600, 96);
    const bool started = run.startPainting();
    gesso::bufferTemp::s_sharedScratchTargets = true;
    if (!started) {
        ADD_FAILURE() << run.error();
        return shots;
    }
    gesso::bufferTemp& c = run.canvas();
    if ((c.tempBuffer == c.buffer_layer) != shared) {
        ADD_FAILURE() << "the targets are " << (shared ? "apart" : "shared");
        return shots;
    }
    c.m_info.size = 40;
    c.m_info._paintType = k.coverMode;
    if (k.wet) {
        for (std::size_t i = 0; i < c.m_paintList.size(); ++i)
            if (c.m_paintList[i].dynamic == 1) c.paint_id = static_cast<int>(i);
        if (!c.selectedPaint() || c.selectedPaint()->dynamic != 1) ADD_FAILURE() << "no dynamic paint";
    }
    run.runFrames(1);
    for (int i = 1; i < k.layers; ++i) {
        c.m_button_t = 0;
        c.addLayer();
        run.runFrames(2);
    }
    auto command = [&](const std::string& name) {
        c.m_button_t = 0;
        c.onButton(name);
        run.runFrames(3);
    };
    auto shoot = [&](const std::string& when) {
        for (std::size_t i = 0; i < c.m_layerList.size(); ++i) {
            const gesso::DrawLayer& l = *c.m_layerList[i];
            const std::string name = when + " layer " + std::to_string(i);
            if (l.layer) shots.push_back({name + " colour", platform::readTexture(*l.layer)});
            if (l.data) shots.push_back({name + " height", platform::readTexture(*l.data)});
            if (l.info) shots.push_back({name + " info", platform::readTexture(*l.info)});
        }
        const std::pair<const char*, const platform::Texture*> targets[] = {
            {"shown colour", c.texture.get()},          {"shown height", c.tex_t.get()},
            {"second shown height", c.texture_t.get()}, {"shown info", c.m_paperInfo.get()},
            {"wetness", c.m_paperInfo_t.get()},         {"layer mirror", c.m_paperInfo_bak.get()},
        };
        for (const auto& [name, texture] : targets)
            if (texture) shots.push_back({when + " " + name, platform::readTexture(*texture)});
    };

    // A red stroke on the top layer, a green one across it on the bottom layer, a blue one on
    // the top again; the last is undone and painted once more, and the paint dries a while.
    c.m_color = {0.8f, 0.2f, 0.1f, 1};
    stroke(run, 150, 200, 700, 300);
    command("layer:0");
    c.m_color = {0.1f, 0.7f, 0.2f, 1};
    stroke(run, 400, 100, 450, 500);
    shoot("other layer:");
    command("layer:" + std::to_string(k.layers - 1));
    c.m_color = {0.2f, 0.3f, 0.8f, 1};
    stroke(run, 200, 450, 750, 150);
    command("back");
    shoot("undone:");
    if (k.midStroke) {
        stroke(run, 250, 400, 500, 300, false);
        c.reDraw(0);
        c.dryingPass();
        stroke(run, 500, 300, 700, 200);
    } else {
        stroke(run, 250, 400, 700, 200);
    }
    run.runFrames(60);
    shoot("dried:");
    platform::input().setPen({});
    return shots;
}

class SharedScratch : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(SharedScratch, PaintsWhatATargetOfItsOwnPainted) {
    const Case& k = GetParam();
    const std::vector<Shot> apart = paint(k, false);
    const std::vector<Shot> shared = paint(k, true);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(apart.size(), shared.size());
    ASSERT_FALSE(apart.empty());
    for (std::size_t i = 0; i < apart.size(); ++i) {
        const platform::Image& a = apart[i].image;
        const platform::Image& b = shared[i].image;
        ASSERT_EQ(apart[i].name, shared[i].name);
        ASSERT_EQ(a.width, b.width) << apart[i].name;
        ASSERT_EQ(a.height, b.height) << apart[i].name;
        long long differing = 0;
        for (std::size_t p = 0; p < a.pixels.size(); ++p) differing += a.pixels[p] != b.pixels[p];
        EXPECT_EQ(differing, 0) << apart[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, SharedScratch,
    ::testing::Values(Case{"two_layers", 2, 0, false}, Case{"overlap", 2, 2, false}, Case{"wet_paint", 2, 0, true},
                      Case{"more_layers_than_a_composite_pass", gesso::kCompositeLayers + 2, 2, true},
                      Case{"redraw_inside_a_stroke", gesso::kCompositeLayers + 2, 0, true, true}),
    [](const auto& param) { return std::string(param.param.name); });
