// The work region's scratch targets pooled by size bucket: a curved stroke, whose segments' work
// regions change size almost every segment, paints what it paints with targets made at each
// region's own size, and the pool makes only a few sets of targets over the whole stroke.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/dab_renderer.h"
#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/support/png_reader.h"

using testing_support::PaintingRun;

namespace {

struct Painted {
    platform::Image colour, height, info, shown, wetness, brush;
    int setsMade = 0;
};

std::string pen(float x, float y, float pressure, bool tip) {
    std::ostringstream s;
    s << "{\"frame\": %F, \"type\": \"pen\", \"x\": " << x << ", \"y\": " << y << ", \"pressure\": " << pressure
      << ", \"tip\": " << (tip ? "true" : "false") << ", \"in_range\": true}";
    return s.str();
}

struct Case {
    const char* name;
    int size;
    bool eraserAfter;  // a second stroke with the eraser across the first
};

// A pen stroke along most of a circle and back in a wave, pressure rising and falling, then
// (in a case) an eraser stroke across it.
Painted paint(const Case& k, bool pooled) {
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
    c.m_color = {0.2f, 0.3f, 0.8f, 1};
    c.dabRenderer().setPooledScratch(pooled);
    run.runFrames(1);
    const int before = c.dabRenderer().scratchSetsMade();

    // The eraser stroke holds the space key down, as a painter would.
    auto stroke = [&](auto at, int samples, bool eraser) {
        c.m_button_t = 0;
        std::ostringstream text;
        long long frame = run.engine().frameIndex();
        auto key = [&](const char* type) {
            text << "{\"frame\": " << frame++ << ", \"type\": \"" << type << "\", \"key\": \"space\"}\n";
        };
        if (eraser) key("key_down");
        auto line = [&](float x, float y, float p, bool tip) {
            std::string s = pen(x, y, p, tip);
            s.replace(s.find("%F"), 2, std::to_string(frame++));
            text << s << "\n";
        };
        for (int i = 0; i <= samples; ++i) {
            float x = 0, y = 0, p = 0;
            at(static_cast<float>(i) / static_cast<float>(samples), x, y, p);
            line(x, y, p, true);
        }
        float x = 0, y = 0, p = 0;
        at(1, x, y, p);
        line(x, y, 0, false);
        if (eraser) key("key_up");
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
        run.runFrames(samples + 10);
    };
    stroke(
        [](float t, float& x, float& y, float& p) {
            const float a = t * 1.7f * std::numbers::pi_v<float>;
            const float r = 150 + 40 * std::sin(t * 9);
            x = 450 + r * std::cos(a);
            y = 300 + r * std::sin(a);
            p = 0.3f + 0.6f * std::sin(t * std::numbers::pi_v<float>);
        },
        90, false);
    if (k.eraserAfter) {
        stroke(
            [](float t, float& x, float& y, float& p) {
                x = 250 + 400 * t;
                y = 300 + 120 * std::sin(t * 5);
                p = 0.8f;
            },
            50, true);
    }
    platform::input().setPen({});
    out.setsMade = c.dabRenderer().scratchSetsMade() - before;
    out.colour = platform::readTexture(*c.currentLayer()->layer);
    out.height = platform::readTexture(*c.currentLayer()->data);
    out.info = platform::readTexture(*c.currentLayer()->info);
    out.shown = platform::readTexture(*c.texture);
    out.wetness = platform::readTexture(*c.m_paperInfo_t);
    out.brush = platform::readTexture(*c.colorBuffer);
    return out;
}

using testing_support::ImageDifference;
using testing_support::imageDifference;

class ScratchPool : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ScratchPool, ACurvedStrokePaintsAsWithTargetsOfEachRegionsSize) {
    const Case& k = GetParam();
    const Painted own = paint(k, false);
    const Painted pooled = paint(k, true);
    ASSERT_FALSE(HasFailure());
    // The stroke painted something, and its regions changed size often: the fixture shows the case.
    long long painted = 0;
    for (int y = 0; y < own.colour.height; ++y)
        for (int x = 0; x < own.colour.width; ++x) painted += own.colour.at(x, y)[3] > 20;
    EXPECT_GT(painted, 2000);
    EXPECT_GT(own.setsMade, 20);

    const std::pair<const char*, ImageDifference> images[] = {
        {"layer colour", imageDifference(own.colour, pooled.colour)},
        {"layer height", imageDifference(own.height, pooled.height)},
        {"layer info", imageDifference(own.info, pooled.info)},
        {"shown colour", imageDifference(own.shown, pooled.shown)},
        {"wetness", imageDifference(own.wetness, pooled.wetness)},
        {"brush load", imageDifference(own.brush, pooled.brush)},
    };
    for (const auto& [name, d] : images) {
        EXPECT_EQ(d.pixels, 0) << name << ": largest difference " << d.largest;
    }
    EXPECT_LE(pooled.setsMade, static_cast<int>(gesso::DabRenderer::kScratchPool) + 1)
        << pooled.setsMade << " sets pooled against " << own.setsMade << " made at each size";
}

INSTANTIATE_TEST_SUITE_P(Strokes, ScratchPool,
                         ::testing::Values(Case{"small_tip", 24, false}, Case{"large_tip", 120, false},
                                           Case{"eraser_across", 60, true}),
                         [](const auto& param) { return std::string(param.param.name); });
