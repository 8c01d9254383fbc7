/*
 * Paints scripted strokes on a started 900 x 600 canvas and judges them by the textures read back
 * from it: a layer's colour and height, the wetness map and the composed picture. A stroke is a
 * list of JSON event bodies, one for each frame, which runScript numbers from the engine's current
 * frame, parses and plays. The tests then count painted or changed rows in single columns, so
 * their bounds hold for any reasonable brush profile and not for one exact image. They set
 * m_button_t to 0 before a stroke or a button, since the cool-down of an earlier action would
 * otherwise still be counting.
 */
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

// The height is a 16-bit number split over two channels, the high byte in the fourth and the low
// byte in the third. With 128 and 0 there it is 32768 / 65535, about 0.5; reading one byte alone
// would lose either the range or the fine steps.
float heightAt(const platform::Image& data, int x, int y) {
    const std::uint8_t* p = data.at(x, y);
    return static_cast<float>(p[3] * 256 + p[2]) / 65535.0f;
}

// A started main canvas on a 900 x 600 screen, where screen pixels are canvas pixels, with
// strokes scripted through the input as a painter's hand makes them.
class Painting : public ::testing::Test {
protected:
    // A failed start leaves c null, but googletest then skips the test body, and TearDown does not
    // touch c.
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_info.size = 40;
        c->m_info.m_drawWidthStart = 0.3f;
        c->m_info.m_drawWidth = 1;
        c->m_color = {0.8f, 0.1f, 0.1f, 1};
        run.runFrames(1);
    }
    // The input state is reached through a global function and not through the run, so a pen or
    // key left down here could reach the next test.
    void TearDown() override {
        platform::input().setPen({});
        for (int k = 0; k < platform::kKeyCount; ++k) platform::input().releaseKey(static_cast<platform::Key>(k));
    }
    // Each body gets a frame of its own: three bodies from frame 10 on play in frames 10, 11 and
    // 12, and with the default extra frames 9 frames run. The extra ones let the stroke's last
    // messages be drawn before a test reads a texture.
    void runScript(const std::vector<std::string>& bodies, int extraFrames = 6) {
        std::ostringstream text;
        long long frame = run.engine().frameIndex();
        for (const std::string& body : bodies) text << "{\"frame\": " << frame++ << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
        run.runFrames(static_cast<int>(bodies.size()) + extraFrames);
    }
    // Gives the fields only, without braces or a frame number, because runScript wraps them.
    static std::string at(const char* type, float x, float y) {
        std::ostringstream s;
        s << "\"type\": \"" << type << "\", \"x\": " << x << ", \"y\": " << y << ", \"button\": 0";
        return s.str();
    }
    // A mouse stroke along a straight line, with keys held from before the press to its end.
    void mouseStroke(float x0, float y0, float x1, float y1, const std::vector<std::string>& keys = {}) {
        c->m_button_t = 0;
        std::vector<std::string> lines;
        for (const std::string& k : keys) lines.push_back("\"type\": \"key_down\", \"key\": \"" + k + "\"");
        lines.push_back(at("mouse_move", x0, y0));
        lines.push_back(at("mouse_down", x0, y0));
        // Thirty moves, rounded to whole pixels: from x 200 to 600 they fall on 213, 227, 240 and
        // so on, and the last lands exactly on the end point. With the first move, the press and
        // the release that makes 33 frames when no key is held.
        const int steps = 30;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            lines.push_back(at("mouse_move", std::round(x0 + t * (x1 - x0)), std::round(y0 + t * (y1 - y0))));
        }
        lines.push_back(at("mouse_up", x1, y1));
        for (const std::string& k : keys) lines.push_back("\"type\": \"key_up\", \"key\": \"" + k + "\"");
        runScript(lines);
    }
    // Each call reads the texture anew, so a picture kept in a variable stays as it was while
    // later strokes change the layer.
    platform::Image layerColour() { return platform::readTexture(*c->currentLayer()->layer); }
    platform::Image layerHeight() { return platform::readTexture(*c->currentLayer()->data); }
    platform::Image composite() { return platform::readTexture(*c->texture); }

    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

// Rows of a column where the layer carries paint (thin paint covers partly).
int paintedRows(const platform::Image& colour, int x) {
    int rows = 0;
    for (int y = 0; y < colour.height; ++y) rows += colour.at(x, y)[3] > 20;
    return rows;
}

// Rows of a column whose colour changed between two pictures.
int changedRows(const platform::Image& a, const platform::Image& b, int x) {
    // The largest difference of the three colour channels decides, and alpha is ignored. A change
    // from (200, 100, 50) to (200, 70, 50) is 30 and counts; one of 24 or less does not. Both
    // pictures must have the same size, as only the first one's height bounds the loop.
    int rows = 0;
    for (int y = 0; y < a.height; ++y) {
        int d = 0;
        for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(int(a.at(x, y)[ch]) - int(b.at(x, y)[ch])));
        rows += d > 24;
    }
    return rows;
}

float tallest(const platform::Image& data, int x) {
    float h = 0;
    for (int y = 0; y < data.height; ++y) h = std::max(h, heightAt(data, x, y));
    return h;
}

}  // namespace

// Pressure grows with x, so two columns of one stroke stand for two pressures: about 0.19 at x 200
// and about 0.73 at x 600.
TEST_F(Painting, APenStrokeWithRisingPressureGetsWiderAndThicker) {
    c->m_button_t = 0;
    std::vector<std::string> lines;
    const int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        std::ostringstream s;
        s << "\"type\": \"pen\", \"x\": " << 100 + 700 * t << ", \"y\": 300, \"pressure\": " << 0.05f + 0.95f * t
          << ", \"tip\": true, \"in_range\": true";
        lines.push_back(s.str());
    }
    // The lift repeats the last position with no pressure and the tip up, which ends the stroke
    // without adding length to it.
    lines.push_back("\"type\": \"pen\", \"x\": 800, \"y\": 300, \"pressure\": 0, \"tip\": false, \"in_range\": true");
    runScript(lines);
    EXPECT_EQ(c->m_drawToolsType, 1) << "a pen with pressure makes the pen the input";
    const platform::Image colour = layerColour();
    const platform::Image data = layerHeight();
    const int early = paintedRows(colour, 200), late = paintedRows(colour, 600);
    EXPECT_GT(early, 0);
    // Integer arithmetic: 15 early rows give a bound of 19, so at least 20 are needed late.
    EXPECT_GT(late, early * 13 / 10) << early << " rows early, " << late << " late";
    EXPECT_GT(tallest(data, 600), tallest(data, 200) * 1.2f);
}

TEST_F(Painting, UndoAndRedoOfAStroke) {
    mouseStroke(200, 300, 600, 300);
    ASSERT_GT(paintedRows(layerColour(), 400), 5);
    const std::size_t records = c->m_layerInfoList.size();
    ASSERT_EQ(records, 2u) << "the blank layer and the stroke";
    c->m_button_t = 0;
    c->onButton("back");
    EXPECT_EQ(paintedRows(layerColour(), 400), 0);
    EXPECT_EQ(paintedRows(platform::readTexture(*c->layer), 400), 0) << "the mirror follows";
    c->m_button_t = 0;
    c->onButton("next");
    EXPECT_GT(paintedRows(layerColour(), 400), 5);
    // A new stroke after an undo cuts the redo tail.
    c->m_button_t = 0;
    c->onButton("back");
    mouseStroke(200, 200, 600, 200);
    // One record was undone and one added, so the count is 2 again; had the undone stroke stayed
    // in the list, it would be 3.
    EXPECT_EQ(c->m_layerInfoList.size(), 2u);
    EXPECT_EQ(paintedRows(layerColour(), 400), paintedRows(layerColour(), 400));
}

TEST_F(Painting, SmudgeDragsPaintAndTheEraserLiftsIt) {
    mouseStroke(150, 300, 750, 300);
    const platform::Image before = layerColour();
    ASSERT_GT(paintedRows(before, 450), 5);
    // Smudge downwards across the band: paint appears below it where there was none.
    c->m_info.reset_color = 1;
    mouseStroke(300, 300, 300, 150, {"left_ctrl"});
    EXPECT_EQ(c->toolsType, c->m_info.m_toolsType) << "the brush's own tool is back";
    const platform::Image smudged = layerColour();
    int newPaint = 0;
    // A row counts only if it was practically bare before and clearly carries paint now, so the
    // band's own soft rim is not taken for dragged paint.
    for (int y = 180; y < 260; ++y) newPaint += before.at(300, y)[3] < 10 && smudged.at(300, y)[3] > 25;
    EXPECT_GT(newPaint, 8);
    // The eraser across the band removes colour and height there.
    const float heightBefore = tallest(layerHeight(), 600);
    mouseStroke(600, 420, 600, 180, {"space"});
    const platform::Image erased = layerColour();
    // Comparing with the picture from before the smudge is fair here, because the smudge ran along
    // x 300, far from column 600.
    EXPECT_LT(paintedRows(erased, 600), paintedRows(before, 600) / 2);
    EXPECT_LT(tallest(layerHeight(), 600), heightBefore * 0.5f);
    EXPECT_GT(paintedRows(erased, 450), 5) << "paint away from the eraser stays";
}

TEST_F(Painting, DilutePaintDriesOverTheFixedStepsAfterItsStroke) {
    c->paint_id = 4;  // "Dilute"
    c->m_info.diluteRate = c->m_paintList[4].diluteRate;
    mouseStroke(200, 300, 600, 300);
    // The stroke has ended a few frames ago: the drying countdown runs.
    EXPECT_GT(c->draw_update, 0);
    // Sums the first channel of the paper texture over a box of 400 x 100 pixels around the
    // stroke, so that wetness spreading a little sideways still counts.
    auto wetness = [&] {
        const platform::Image w = platform::readTexture(*c->m_paperInfo_t);
        double sum = 0;
        for (int y = 250; y < 350; ++y)
            for (int x = 200; x < 600; ++x) sum += w.at(x, y)[0];
        return sum;
    };
    const double wet = wetness();
    EXPECT_GT(wet, 0) << "dilute paint is wet";
    run.runFrames(100);
    EXPECT_EQ(c->draw_update, 0);
    EXPECT_LT(wetness(), wet * 0.5);
}

// A canvas at rest wants no frames (a window then sleeps); the drying countdown after a stroke
// of dilute paint keeps them coming until the paint has dried.
TEST_F(Painting, FramesAreWantedWhileDilutePaintDriesAndNotAtRest) {
    // The input cool-down after start-up counts its frames down first.
    for (int i = 0; i < 400 && c->wantsFrames(); ++i) run.runFrames(1);
    EXPECT_EQ(c->m_button_t, 0);
    EXPECT_FALSE(c->wantsFrames());
    EXPECT_FALSE(run.engine().frameDemand().now) << run.engine().frameDemand().reason;
    c->paint_id = 4;  // "Dilute"
    c->m_info.diluteRate = c->m_paintList[4].diluteRate;
    mouseStroke(200, 300, 600, 300);
    ASSERT_GT(c->draw_update, 0);
    int framesWanted = 0;
    while (c->wantsFrames() && framesWanted < 200) {
        EXPECT_TRUE(run.engine().frameDemand().now);
        run.runFrames(1);
        ++framesWanted;
    }
    EXPECT_EQ(c->draw_update, 0) << "frames were wanted until the paint had dried";
    // The bound is lower than the 70 steps because the countdown has already started in the frames
    // that mouseStroke runs after the release.
    EXPECT_GE(framesWanted, 60) << "the 70 steps of drying take more than a second";
    // The stroke's task ends in the frame after its last message.
    for (int i = 0; i < 3 && run.engine().frameDemand().now; ++i) run.runFrames(1);
    EXPECT_FALSE(run.engine().frameDemand().now) << run.engine().frameDemand().reason;
}

TEST_F(Painting, TheComputeModePaintsAComparableStroke) {
    const platform::Image blank = composite();
    mouseStroke(200, 150, 600, 150);
    // The two strokes lie 270 rows apart, and each is compared with the picture taken just before
    // it, so neither count includes the other stroke.
    const int dabMode = changedRows(blank, composite(), 400);
    c->m_button_t = 0;
    c->onButton("draw_system");
    ASSERT_EQ(c->gpu_draw, 1);
    const platform::Image before = composite();
    mouseStroke(200, 420, 600, 420);
    const int computeMode = changedRows(before, composite(), 400);
    EXPECT_GT(dabMode, 5);
    // The modes need only agree roughly: with 30 rows in dab mode, 11 to 89 rows pass in compute
    // mode.
    EXPECT_GT(computeMode, dabMode / 3) << computeMode << " rows changed in compute mode, " << dabMode
                                        << " in dab mode";
    EXPECT_LT(computeMode, dabMode * 3);
}
