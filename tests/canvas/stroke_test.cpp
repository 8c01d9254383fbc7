/*
 * Checks the geometry helpers by direct calls and the stroke engine by playing strokes into a
 * running canvas. An engine test posts points with a position, a pressure and a code (1 presses, 6
 * moves, 5 releases), then runs frames so that the canvas consumes them. It then reads the results
 * from the canvas fields and the dab log, which the fixture switches on before the first point.
 * Posting alone is not enough: the frames have to run before the expectations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/input/input.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

TEST(StrokeGeometry, Rotate) {
    struct Case {
        float x1, y1, x2, y2, degrees;
    };
    // Angles grow from the positive x axis towards positive y and stay below 360, so straight down
    // is 270 and not -90. Two equal points give 0. The last case has dx 1 and dy the square root
    // of 3, hence 60.
    const Case cases[] = {
        {0, 0, 0, 0, 0},  {0, 0, 0, 5, 90},   {0, 0, 0, -5, 270},  {0, 0, 5, 0, 0},    {0, 0, -5, 0, 180},
        {0, 0, 1, 1, 45}, {0, 0, -1, 1, 135}, {0, 0, -1, -1, 225}, {0, 0, 1, -1, 315}, {3, 4, 4, 4 + 1.7320508f, 60},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(bufferTemp::getRotate(c.x1, c.y1, c.x2, c.y2), c.degrees, 1e-3f)
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    EXPECT_FLOAT_EQ(bufferTemp::getLineLen(1, 2, 4, 6), 5);
}

TEST(StrokeGeometry, LerpAngleTakesTheShortWayRound) {
    struct Case {
        float a1, a2, rate, result;
    };
    // 350 to 10 crosses zero: half of the 20 degree gap lands on 0, not on 180. For 90 to 270 both
    // ways are equally long and the angle goes up: 90 + 0.1 * 180 = 108.
    const Case cases[] = {
        {10, 20, 0.5f, 15}, {350, 10, 0.5f, 0},   {10, 350, 0.5f, 0},
        {-30, 30, 0.5f, 0}, {90, 270, 0.1f, 108}, {0, 0, 0.1f, 0},
    };
    for (const Case& c : cases) {
        const float r = bufferTemp::lerp_angle(c.a1, c.a2, c.rate);
        EXPECT_NEAR(std::fmod(r + 360.0f, 360.0f), c.result, 1e-3f) << c.a1 << " to " << c.a2;
        // The range is checked on the raw result because the fmod above would turn a wrong 360
        // into 0.
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 360);
    }
}

TEST(StrokeGeometry, LinePosition) {
    auto at = [](float r) { return *bufferTemp::getLinePosFloat(r, 2); };
    EXPECT_FLOAT_EQ(at(0).x, 2);
    EXPECT_FLOAT_EQ(at(90).y, 2);
    // EXPECT_FLOAT_EQ against 0 leaves practically no tolerance, so a plain float cosine of 90
    // degrees, about -4e-8, would fail here.
    EXPECT_FLOAT_EQ(at(90).x, 0);
    EXPECT_FLOAT_EQ(at(180).x, -2);
    EXPECT_FLOAT_EQ(at(270).y, -2);
    EXPECT_NEAR(at(45).x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(at(45).y, std::sqrt(2.0f), 1e-5f);
    // Infinity gives the lowest int, written as a subtraction because 2147483648 does not fit an
    // int. Finite values are cut towards zero.
    EXPECT_EQ(bufferTemp::integerPart(INFINITY), -2147483647 - 1);
    EXPECT_EQ(bufferTemp::integerPart(-3.7f), -3);
}

namespace {

// A main canvas on a 900 x 600 screen of 221 dpi: canvas pixels are screen pixels and the
// speed unit k is 1.
class StrokeEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_button_t = 0;
        c->m_info.size = 20;
        c->m_info.m_shapeType = 0;
        c->m_info.m_drawWidthStart = 0;
        c->m_info.m_drawWidth = 1;
        c->m_recordDabs = true;
        run.runFrames(2);
    }
    void post(float x, float y, float p, int code) { c->postPoint(x, y, p, code); }
    std::vector<float> dabXs() const {
        std::vector<float> xs;
        for (const auto& d : c->m_dabLog) xs.push_back(d.x);
        return xs;
    }

    // Owns the canvas that c points to; each test gets a new one.
    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

}  // namespace

// The pen trails the pointer: a move from 100 to 110 puts dabs at 101 to 107, one pixel apart, and
// leaves the pen at 107.
TEST_F(StrokeEngine, AMoveOfTenPixelsFromRestPlacesSevenDabs) {
    post(100, 100, 0.5f, 1);
    run.runFrames(2);
    post(110, 100, 0.5f, 6);
    run.runFrames(2);
    const std::vector<float> xs = dabXs();
    ASSERT_EQ(xs.size(), 7u);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], 101.0f + static_cast<float>(i), 1e-3f);
    for (const auto& d : c->m_dabLog) EXPECT_NEAR(d.y, 100, 1e-3f);
    EXPECT_NEAR(c->m_xBakDraw, 107, 1e-3f);
    c->m_dabLog.clear();
    post(120, 100, 0.5f, 6);
    run.runFrames(2);
    ASSERT_FALSE(c->m_dabLog.empty());
    EXPECT_NEAR(c->m_dabLog.front().x, 108, 1e-3f) << "the next move goes on from the pen";
}

TEST_F(StrokeEngine, InventedPressureOfAMouseStroke) {
    // A pressure of -1 makes the engine derive one from the drawing speed.
    post(100, 100, -1, 1);
    run.runFrames(2);
    EXPECT_NEAR(c->m_drawSpeed, 0.65625f, 1e-6f);
    EXPECT_NEAR(c->pressure, 0.4653f, 1e-4f);
    ASSERT_EQ(c->m_pointList.size(), 1u);
    EXPECT_NEAR(c->m_pointList[0]->p, 0.4653f, 1e-4f);
    post(150, 100, -1, 6);
    run.runFrames(2);
    EXPECT_FLOAT_EQ(c->m_drawSpeed, 1);
    EXPECT_FLOAT_EQ(c->m_pointList[1]->p, 1);
}

TEST_F(StrokeEngine, TaperFadesOverTheFirstThirtyPoints) {
    c->pressure_type = 1;
    post(100, 100, 0.3f, 1);
    run.runFrames(2);
    // Forty moves, one a frame, run well past the thirty points of the fade, so the last dab has
    // to be at 0.
    for (int i = 1; i <= 40; ++i) {
        post(100.0f + 3 * i, 100, 0.3f, 6);
        run.runFrames(1);
    }
    ASSERT_GT(c->m_dabLog.size(), 40u);
    EXPECT_FLOAT_EQ(c->m_dabLog.front().p, 1) << "full amount at the first point, whatever the pressure";
    EXPECT_FLOAT_EQ(c->m_dabLog.back().p, 0);
}

TEST_F(StrokeEngine, StartsThatReadAsNoStroke) {
    // At canvas pixel (0, 0) the start position reads as "no stroke in progress".
    post(0, 0, 0.5f, 1);
    run.runFrames(2);
    post(20, 20, 0.5f, 6);
    run.runFrames(2);
    EXPECT_TRUE(c->m_dabLog.empty());
    // Ends the first attempt, so that the next press is a start of its own.
    post(20, 20, 0.5f, 5);
    run.runFrames(2);
    // Left of the canvas the dab loop needs a non-negative pen position.
    post(-30, 50, 0.5f, 1);
    run.runFrames(2);
    post(-10, 50, 0.5f, 6);
    run.runFrames(2);
    EXPECT_TRUE(c->m_dabLog.empty());
}

TEST_F(StrokeEngine, SpaceAtThePressPaintsWithTheEraserUntilTheStrokeEnds) {
    platform::input().pressKey(platform::Key::Space);
    post(100, 100, 0.5f, 1);
    run.runFrames(2);
    EXPECT_EQ(c->toolsType, gesso::kEraserTool);
    // Space goes up before the move to show that the tool is chosen at the press and kept until
    // the release.
    platform::input().releaseKey(platform::Key::Space);
    post(130, 100, 0.5f, 6);
    run.runFrames(2);
    EXPECT_EQ(c->toolsType, gesso::kEraserTool);
    post(130, 100, 0.5f, 5);
    run.runFrames(2);
    EXPECT_EQ(c->toolsType, c->m_info.m_toolsType);
}

// The expected T fits size * pressure * 1.2 rounded down, for example 20 * 0.1 * 1.2 = 2.4, giving
// 2.
TEST_F(StrokeEngine, StepsFollowTheTip) {
    c->pressure = 1;
    c->m_info.size = 100;  // T = 120
    EXPECT_EQ(c->strokeSteps().T, 120);
    EXPECT_FLOAT_EQ(c->strokeSteps().S, 1);
    EXPECT_EQ(c->strokeSteps().M, 120);
    c->m_info.size = 300;  // T = 360
    EXPECT_FLOAT_EQ(c->strokeSteps().S, 2);
    c->m_info.size = 400;  // T = 480
    EXPECT_FLOAT_EQ(c->strokeSteps().S, 4);
    c->m_info.size = 20;
    c->pressure = 0.1f;  // T = 2
    // M does not follow T down to 2 but stops at 50.
    EXPECT_EQ(c->strokeSteps().M, 50);
    c->m_info.m_shapeType = 1;
    c->pressure = 0.9f;
    // With shape type 1, T is 200, where the product for size 20 and pressure 0.9 would give 21.
    EXPECT_EQ(c->strokeSteps().T, 200);
    EXPECT_FLOAT_EQ(c->strokeSteps().S, 1);
    EXPECT_EQ(c->strokeSteps().M, 200);
}

TEST_F(StrokeEngine, ASharpTurnSnapsTheDirection) {
    post(100, 100, 0.5f, 1);
    run.runFrames(2);
    post(140, 100, 0.5f, 6);
    run.runFrames(2);
    EXPECT_NEAR(c->draw_r, 0, 1e-3f);
    // The pen has not reached 140, so x comes from the pen itself; using 140 would make the turn
    // less than 90 degrees.
    post(c->m_xBakDraw, 160, 0.5f, 6);  // straight up from the pen: a turn of 90 degrees
    run.runFrames(2);
    // One move brings the direction close to 90; slow smoothing would leave it near 0.
    EXPECT_GT(c->draw_r, 80);
}
