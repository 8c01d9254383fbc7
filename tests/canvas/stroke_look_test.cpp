// The stroke engine's part of the look, painted through the whole engine on a canvas larger
// than any work region: the stroke end tapers with the pen lifting off, and passes over the
// same place build relief on the paint already there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

float heightAt(const platform::Image& data, int x, int y) {
    const std::uint8_t* p = data.at(x, y);
    return static_cast<float>(p[3] * 256 + p[2]) / 65535.0f;
}

int paintedRows(const platform::Image& colour, int x) {
    int rows = 0;
    for (int y = 0; y < colour.height; ++y) rows += colour.at(x, y)[3] > 20;
    return rows;
}

class StrokeLook : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_info.size = 40;
        c->m_info.m_drawWidthStart = 0.3f;
        c->m_info.m_drawWidth = 1;
        c->m_color = {0.8f, 0.1f, 0.1f, 1};
        run.runFrames(1);
    }
    void TearDown() override { platform::input().setPen({}); }
    void runScript(const std::vector<std::string>& bodies, int extraFrames = 6) {
        std::ostringstream text;
        long long frame = run.engine().frameIndex();
        for (const std::string& body : bodies) text << "{\"frame\": " << frame++ << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
        run.runFrames(static_cast<int>(bodies.size()) + extraFrames);
    }
    static std::string pen(float x, float y, float pressure, bool tip) {
        std::ostringstream s;
        s << "\"type\": \"pen\", \"x\": " << x << ", \"y\": " << y << ", \"pressure\": " << pressure
          << ", \"tip\": " << (tip ? "true" : "false") << ", \"in_range\": true";
        return s.str();
    }
    static std::string mouse(const char* type, float x, float y) {
        std::ostringstream s;
        s << "\"type\": \"" << type << "\", \"x\": " << x << ", \"y\": " << y << ", \"button\": 0";
        return s.str();
    }
    void mouseStroke(float x0, float x1, float y) {
        c->m_button_t = 0;
        std::vector<std::string> lines{mouse("mouse_move", x0, y), mouse("mouse_down", x0, y)};
        for (int i = 1; i <= 30; ++i) lines.push_back(mouse("mouse_move", x0 + (x1 - x0) * i / 30.0f, y));
        lines.push_back(mouse("mouse_up", x1, y));
        runScript(lines);
    }
    platform::Image layerColour() { return platform::readTexture(*c->currentLayer()->layer); }
    platform::Image layerHeight() { return platform::readTexture(*c->currentLayer()->data); }

    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

}  // namespace

// A pen stroke whose pressure falls to nothing over its last 100 pixels: the mark narrows to a
// point there and lays nothing past the release point.
TEST_F(StrokeLook, TheStrokeEndTapersAsThePenLiftsOff) {
    c->m_button_t = 0;
    std::vector<std::string> lines;
    constexpr float kRelease = 760;
    for (float x = 100; x <= kRelease; x += 6) {
        const float pressure = x < kRelease - 100 ? 0.9f : 0.9f * (kRelease - x) / 100;
        lines.push_back(pen(x, 300, pressure, true));
    }
    lines.push_back(pen(kRelease, 300, 0, false));
    runScript(lines);
    const platform::Image colour = layerColour();
    const int middle = paintedRows(colour, 450);
    ASSERT_GT(middle, 10);
    const int nearEnd = paintedRows(colour, static_cast<int>(kRelease) - 25);
    EXPECT_LT(nearEnd * 2, middle) << nearEnd << " rows 25 pixels before the release, " << middle << " in the middle";
    int past = 0;
    for (int x = static_cast<int>(kRelease) + 6; x < static_cast<int>(kRelease) + 40; ++x)
        past += paintedRows(colour, x);
    EXPECT_EQ(past, 0) << "paint past the release point";
}

// A pen stroke that lands with its pressure rising over its first 60 pixels, and a mouse
// stroke: each mark starts from a narrow point at the first point and widens, rather than with
// a round cap of the full tip reaching back before it.
TEST_F(StrokeLook, TheStrokeStartTapersAsThePenLands) {
    constexpr float kStart = 150;
    mouseStroke(kStart, 650, 400);
    c->m_button_t = 0;
    std::vector<std::string> lines;
    for (float x = kStart; x <= 650; x += 6)
        lines.push_back(pen(x, 200, std::min(0.9f, 0.2f + 0.7f * (x - kStart) / 60), true));
    lines.push_back(pen(650, 200, 0, false));
    runScript(lines);
    const platform::Image colour = layerColour();
    for (int row : {200, 400}) {
        SCOPED_TRACE(row == 200 ? "pen" : "mouse");
        auto rowsAt = [&](int x) {
            int rows = 0;
            for (int y = row - 60; y < row + 60; ++y) rows += colour.at(x, y)[3] > 20;
            return rows;
        };
        const int middle = rowsAt(400);
        ASSERT_GT(middle, 10);
        const int nearStart = rowsAt(static_cast<int>(kStart) + 4);
        EXPECT_LT(nearStart * 2, middle) << nearStart << " rows 4 pixels after the first point, " << middle
                                         << " in the middle";
        int before = 0;
        for (int x = static_cast<int>(kStart) - 30; x < static_cast<int>(kStart) - 5; ++x) before += rowsAt(x);
        EXPECT_EQ(before, 0) << "paint before the first point";
    }
}

// Passes over the same place build on the paint there, up to a bound.
TEST_F(StrokeLook, PassesOverWetPaintBuildRelief) {
    std::vector<float> tops;
    int passes = 0;
    for (int target : {1, 2, 4, 8}) {
        for (; passes < target; ++passes) mouseStroke(200, 700, 300);
        const platform::Image data = layerHeight();
        float top = 0;
        for (int x = 420; x < 480; x += 4)
            for (int y = 270; y < 330; ++y) top = std::max(top, heightAt(data, x, y));
        tops.push_back(top);
    }
    SCOPED_TRACE(testing::Message() << "tallest after 1, 2, 4, 8 passes: " << tops[0] << ", " << tops[1] << ", "
                                    << tops[2] << ", " << tops[3]);
    EXPECT_GT(tops[1], tops[0] * 1.2f) << "2 passes " << tops[1] << ", 1 pass " << tops[0];
    EXPECT_GT(tops[3], tops[1] * 1.1f) << "8 passes " << tops[3] << ", 2 passes " << tops[1];
    // Less each time: a pass from the fourth to the eighth adds less than the second did.
    EXPECT_LT((tops[3] - tops[2]) / 4, tops[1] - tops[0]) << "a pass of 4 to 8 adds " << (tops[3] - tops[2]) / 4;
}

// The eraser across a band lifts its colour and body with the tip's soft edge, however many
// dabs cross a pixel, on a canvas larger than the work region.
TEST_F(StrokeLook, TheEraserLiftsPaintWithTheTipsSoftEdge) {
    mouseStroke(200, 700, 300);
    const platform::Image before = layerColour();
    ASSERT_GT(before.at(450, 300)[3], 40);
    c->m_button_t = 0;
    std::vector<std::string> lines{"\"type\": \"key_down\", \"key\": \"space\""};
    for (int i = 0; i <= 30; ++i) lines.push_back(pen(450, 380 - 160 * i / 30.0f, 0.8f, true));
    lines.push_back(pen(450, 220, 0, false));
    lines.push_back("\"type\": \"key_up\", \"key\": \"space\"");
    runScript(lines);
    const platform::Image erased = layerColour();
    EXPECT_LT(erased.at(450, 300)[3], 20) << "lifted at the middle of the eraser";
    // Along the band, from the eraser's middle outward: the cover comes back over several pixels.
    int partly = 0, untouched = 0;
    for (int x = 380; x < 520; ++x) {
        const float share = static_cast<float>(erased.at(x, 300)[3]) / std::max<float>(before.at(x, 300)[3], 1);
        partly += share > 0.15f && share < 0.85f;
        untouched += share > 0.95f;
    }
    EXPECT_GE(partly, 8) << "columns partly lifted at the eraser's sides: " << partly;
    EXPECT_GT(untouched, 0) << "the band stays beside the eraser";
}

// Yellow laid into a wet blue band on the start sheet, through the whole engine: green where the
// two meet (the work regions are far smaller than the canvas, so the dabs must find the wet
// paint at their own pixels).
TEST_F(StrokeLook, YellowIntoWetBlueGivesGreenWhereTheyMeet) {
    c->m_color = {0.1f, 0.25f, 0.85f, 1};
    mouseStroke(200, 700, 296);
    c->m_color = {0.95f, 0.85f, 0.1f, 1};
    mouseStroke(200, 700, 304);
    const platform::Image shown = platform::readTexture(*c->texture);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int x = 400; x < 500; ++x)
        for (int y = 298; y < 303; ++y) {
            r += shown.at(x, y)[0];
            g += shown.at(x, y)[1];
            b += shown.at(x, y)[2];
            ++n;
        }
    r /= n * 255.0;
    g /= n * 255.0;
    b /= n * 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    double hue = 0;
    if (hi - lo > 1e-6) {
        if (hi == r)
            hue = 60 * std::fmod((g - b) / (hi - lo) + 6, 6.0);
        else if (hi == g)
            hue = 60 * ((b - r) / (hi - lo) + 2);
        else
            hue = 60 * ((r - g) / (hi - lo) + 4);
    }
    EXPECT_GT(hue, 80) << "hue " << hue << " of (" << r * 255 << ", " << g * 255 << ", " << b * 255 << ")";
    EXPECT_LT(hue, 170) << "hue " << hue;
    // Paler than in the look harness: on this sheet a stroke still covers only part of the paper.
    EXPECT_GT((hi - lo) / hi, 0.1) << "saturation " << (hi - lo) / hi;
}
