// The view gestures and the key-held drags, driven by scripted input on a started main canvas. The
// screen is 900 x 600 pixels and the camera shows 15 x 10 game units: 60 pixels are one game unit,
// and the screen centre (450, 300) is the game origin.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/scene/scene.h"
#include "tests/canvas/canvas_fixture.h"
#include "ui/strings/strings.h"

using gesso::bufferTemp;
using platform::Vec3;
using testing_support::PaintingRun;

namespace {

// A slider, colour plane or hue strip as the value drags see it.
class FakePanel : public gesso::PointerReceiver {
public:
    explicit FakePanel(bool slider) : m_slider(slider) {}
    void onMouse(float, float, int, int) override {}
    bool isPanel() const override { return true; }
    bool isSlider() const override { return m_slider; }
    float value() const override { return position; }
    void setValue(float v) override { position = v; }
    Vec3 hsv() const override { return colour; }
    void setHsv(Vec3 c) override { colour = c; }
    void relist(int) override { ++relists; }
    platform::Vec2 extent() const override { return {1, 2}; }

    float position = 0.5f;
    Vec3 colour{0.25f, 0.5f, 0.5f};
    int relists = 0;

private:
    bool m_slider;
};

class ViewGestures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        run.runFrames(1);
        c->m_button_t = 0;
        resetView();
    }
    void TearDown() override {
        platform::input().setTouches({});
        platform::input().setPen({});
        for (int k = 0; k < platform::kKeyCount; ++k) platform::input().releaseKey(static_cast<platform::Key>(k));
        for (int b = 0; b < platform::kMouseButtonCount; ++b) platform::input().releaseMouse(b);
    }
    // Lines of "offset type fields...": JSON objects without the frame, applied at now + offset.
    void script(const std::vector<std::pair<int, std::string>>& events) {
        std::ostringstream text;
        const long long now = run.engine().frameIndex();
        for (const auto& [offset, body] : events) text << "{\"frame\": " << now + offset << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
    }
    platform::Transform& canvas() { return c->m_target->transform(); }
    platform::Transform& pivot() {
        platform::Scene& s = run.engine().scene();
        platform::SceneObject* p = s.find("mapCon");
        return p ? p->transform() : s.create("mapCon").transform();
    }
    // The canvas unmoved and the pivot at rest, as after a new surface.
    void resetView() {
        canvas().setPosition({0, 0, 0.5f});
        canvas().setEulerAngles({0, 0, 0});
        canvas().setLocalScale({1, 1, 1});
        pivot().setPosition({0, 0, 0});
        pivot().setEulerAngles({0, 0, 0});
        pivot().setLocalScale({1, 1, 1});
        for (float& v : c->m_posBak) v = 0;
    }
    // The canvas object's turn about the viewing axis, in (-180, 180].
    float canvasTurn() {
        const Vec3 x = canvas().rotation().rotate({1, 0, 0});
        return std::atan2(x.y, x.x) * 180.0f / 3.14159265f;
    }
    static std::string touches(std::initializer_list<std::pair<float, float>> points) {
        std::string text = R"("type": "touches", "touches": [)";
        int id = 1;
        for (auto [x, y] : points) {
            if (id > 1) text += ", ";
            text += "{\"id\": " + std::to_string(id++) + ", \"x\": " + std::to_string(x) +
                    ", \"y\": " + std::to_string(y) + "}";
        }
        return text + "]";
    }
    FakePanel& addPanel(const std::string& name, bool slider) {
        return run.engine().scene().create(name).addComponent<FakePanel>(slider);
    }

    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

void expectNear(Vec3 got, Vec3 want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace

// [SECTION] Right button ---------------------------------------------------------------------

TEST_F(ViewGestures, TheRightButtonDragsTheCanvasWithThePointerWhateverItsTurn) {
    for (float turn : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(turn);
        resetView();
        canvas().setEulerAngles({0, 0, turn});
        script({{1, R"("type": "mouse_down", "x": 450, "y": 300, "button": 1)"},
                {2, R"("type": "mouse_move", "x": 570, "y": 300)"},
                {3, R"("type": "mouse_move", "x": 810, "y": 360)"},
                {4, R"("type": "mouse_up", "x": 810, "y": 360, "button": 1)"},
                {5, R"("type": "mouse_move", "x": 100, "y": 100)"}});
        run.runFrames(4);
        EXPECT_EQ(c->m_rightMouse_t, 1);
        run.runFrames(3);
        EXPECT_EQ(c->m_rightMouse_t, 0);
        // Six units right and one up: past the limit of the other gestures, with no clamp, and the
        // move after the release changes nothing.
        expectNear(canvas().position(), {6, 1, 0.5f});
        expectNear(canvas().lossyScale(), {1, 1, 1});
        EXPECT_TRUE(c->m_pointList.empty()) << "the right button paints nothing";
    }
}

TEST_F(ViewGestures, ALeftPressEndsTheRightButtonDrag) {
    script({{1, R"("type": "mouse_down", "x": 450, "y": 300, "button": 1)"},
            {2, R"("type": "mouse_down", "x": 450, "y": 300, "button": 0)"},
            {3, R"("type": "mouse_move", "x": 570, "y": 300)"}});
    run.runFrames(5);
    EXPECT_EQ(c->m_rightMouse_t, 0);
    expectNear(canvas().position(), {0, 0, 0.5f});
}

// [SECTION] Z and X --------------------------------------------------------------------------

TEST_F(ViewGestures, ZPansWithThePointerAndStopsAtTheRelease) {
    // Down the screen's centre column, where the pointer's game x is exactly 0.
    script({{1, R"("type": "key_down", "key": "z")"},
            {2, R"("type": "mouse_down", "x": 450, "y": 300, "button": 0)"},
            {3, R"("type": "mouse_move", "x": 450, "y": 360)"},
            {4, R"("type": "mouse_move", "x": 450, "y": 420)"},
            {5, R"("type": "mouse_up", "x": 450, "y": 420, "button": 0)"},
            {6, R"("type": "mouse_move", "x": 700, "y": 100)"}});
    run.runFrames(5);
    EXPECT_EQ(c->m_mouse_temp, 1);
    EXPECT_EQ(c->mouse_t, 0);
    expectNear(canvas().position(), {0, 2, 0.5f});
    run.runFrames(3);
    EXPECT_EQ(c->m_mouse_temp, 0);
    expectNear(canvas().position(), {0, 2, 0.5f});
    EXPECT_TRUE(c->m_pointList.empty()) << "a pan starts no stroke";
    EXPECT_TRUE(c->m_msgList.empty());
}

TEST_F(ViewGestures, ZPanKeepsTheCanvasWithinFiveUnitsAndThePivotScaleWithinItsRange) {
    struct Case {
        float pivotScale;
        float wantPivotScale;
        float wantX, wantY;
    };
    // A move of (13, 8) units from (-5.83, -3.33), the pivot scaled about the pointer first.
    for (const Case& k : {Case{6, 4, 5, 5}, Case{0.1f, 0.3f, -1.3333f, -1.3333f}, Case{2, 2, 5, 5}}) {
        SCOPED_TRACE(k.pivotScale);
        resetView();
        pivot().setLocalScale({k.pivotScale, k.pivotScale, k.pivotScale});
        script({{1, R"("type": "key_down", "key": "z")"},
                {2, R"("type": "mouse_down", "x": 100, "y": 100, "button": 0)"},
                {3, R"("type": "mouse_move", "x": 880, "y": 580)"},
                {4, R"("type": "mouse_up", "x": 880, "y": 580, "button": 0)"},
                {5, R"("type": "key_up", "key": "z")"}});
        run.runFrames(6);
        // The pivot snaps to its range at the first moving frame; the canvas, at scale 1 when it
        // was attached, keeps its scale relative to the pivot's.
        EXPECT_NEAR(pivot().localScale().x, k.wantPivotScale, 1e-4f);
        EXPECT_NEAR(canvas().lossyScale().x, k.wantPivotScale / k.pivotScale, 1e-4f);
        expectNear(canvas().position(), {k.wantX, k.wantY, 0.5f});
    }
}

TEST_F(ViewGestures, XZoomsInsideTheDeadZoneAndTurnsOutsideIt) {
    script({{1, R"("type": "key_down", "key": "x")"},
            {2, R"("type": "mouse_down", "x": 450, "y": 300, "button": 0)"},
            // Half a unit right and up: within 2 units of the pivot, a zoom of (0.5 + 0.5) / 4.
            {3, R"("type": "mouse_move", "x": 480, "y": 330)"},
            // Out of the dead zone at angle 0: 2 right, 0.5 down.
            {4, R"("type": "mouse_move", "x": 600, "y": 300)"},
            // A quarter turn about the pivot, no zoom (2.5 left, 2.5 up).
            {5, R"("type": "mouse_move", "x": 450, "y": 450)"},
            {6, R"("type": "mouse_up", "x": 450, "y": 450, "button": 0)"}});
    run.runFrames(3);
    EXPECT_EQ(c->m_mouse_temp, 2);
    run.runFrames(1);
    EXPECT_NEAR(canvas().lossyScale().x, 1.25f, 1e-4f);
    EXPECT_NEAR(canvasTurn(), 0, 1e-3f);
    run.runFrames(1);
    EXPECT_NEAR(canvas().lossyScale().x, 1.625f, 1e-4f);
    EXPECT_NEAR(canvasTurn(), 0, 1e-3f) << "leaving the dead zone does not jump to the pointer's angle";
    EXPECT_EQ(c->m_posBak[5], 2);
    run.runFrames(1);
    EXPECT_NEAR(canvas().lossyScale().x, 1.625f, 1e-4f);
    EXPECT_NEAR(canvasTurn(), 90, 1e-2f);
    // The canvas turns with the pointer: its x axis now points up the screen, about the pivot.
    expectNear(canvas().transformPoint({1, 0, 0}), {0, 1.625f, 0.5f});
    run.runFrames(2);
    EXPECT_EQ(c->m_mouse_temp, 0);
    EXPECT_TRUE(c->m_pointList.empty());
}

TEST_F(ViewGestures, XKeepsThePivotScaleWithinItsRangeAndTheCanvasWithinFifteenUnits) {
    // Far up and right of a pivot at the lower left: a zoom far past 4 and a move of the canvas
    // past 5 units, but not past 15.
    canvas().setPosition({12, 0, 0.5f});
    script({{1, R"("type": "key_down", "key": "x")"},
            {2, R"("type": "mouse_down", "x": 30, "y": 30, "button": 0)"},
            {3, R"("type": "mouse_move", "x": 60, "y": 60)"},
            {4, R"("type": "mouse_move", "x": 890, "y": 590)"},
            {5, R"("type": "mouse_up", "x": 890, "y": 590, "button": 0)"}});
    run.runFrames(6);
    EXPECT_NEAR(pivot().localScale().x, 4, 1e-4f);
    EXPECT_NEAR(canvas().position().x, 15, 1e-3f);
    EXPECT_NEAR(canvas().position().y, 13.5f, 1e-3f) << "past the pan's limit of 5";
}

// [SECTION] Two fingers ------------------------------------------------------------------------

TEST_F(ViewGestures, TwoFingersPinchTurnAndPanUnlessTheChangeIsAJump) {
    // The first finger at (-2.5, 0), the second 5 units to its right; then the second moves.
    struct Case {
        const char* what;
        float bx, by;  // second finger's new screen position
        float wantScale, wantTurn;
    };
    const float r = 300;  // 5 units in pixels
    const float d30 = 3.14159265f / 6;
    const Case cases[] = {
        {"spread by half a unit", 630, 300, 1.1f, 0},
        {"spread by 3 units: a jump", 780, 300, 1, 0},
        {"pinch by 2.2 units: a jump", 410, 300, 1, 0},
        {"turn 30 degrees", 300 + r * std::cos(d30), 300 + r * std::sin(d30), 1, 30},
        {"turn 60 degrees: a jump", 300 + r * std::cos(2 * d30), 300 + r * std::sin(2 * d30), 1, 0},
        {"turn 10 degrees below the horizontal", 300 + r * std::cos(-d30 / 3), 300 + r * std::sin(-d30 / 3), 1, -10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        resetView();
        script({{1, touches({{300, 300}, {600, 300}})}, {2, touches({{300, 300}, {k.bx, k.by}})}, {3, touches({})}});
        run.runFrames(3);
        EXPECT_EQ(c->mouse_t, 0);
        EXPECT_NEAR(canvas().lossyScale().x, k.wantScale, 1e-3f);
        EXPECT_NEAR(canvasTurn(), k.wantTurn, 0.05f);
        // The pivot is the first finger, which stays: the canvas scales and turns about it.
        expectNear(canvas().transformPoint({-2.5f, 0, 0}), {-2.5f, 0, 0.5f});
        // Jump or not, the new positions are kept for the next frame.
        EXPECT_NEAR(c->m_posBak[2], bufferTemp::screenXtoGame(k.bx), 1e-3f);
        EXPECT_NEAR(c->m_posBak[3], bufferTemp::screenYtoGame(k.by), 1e-3f);
        run.runFrames(2);
        EXPECT_TRUE(c->m_pointList.empty()) << "two fingers paint nothing";
    }
}

TEST_F(ViewGestures, TwoFingersMovingTogetherPanTheCanvasWithinFiveUnits) {
    script({{1, touches({{300, 300}, {600, 300}})},
            {2, touches({{360, 360}, {660, 360}})},
            {3, touches({{420, 420}, {720, 420}})},
            {4, touches({})}});
    run.runFrames(5);
    expectNear(canvas().position(), {2, 2, 0.5f});
    expectNear(canvas().lossyScale(), {1, 1, 1});

    canvas().setPosition({4.5f, 0, 0.5f});
    script({{1, touches({{300, 300}, {600, 300}})}, {2, touches({{420, 300}, {720, 300}})}, {3, touches({})}});
    run.runFrames(4);
    EXPECT_NEAR(canvas().position().x, 5, 1e-3f);
}

TEST_F(ViewGestures, ANewPairOfFingersStartsAfresh) {
    // Both fingers lift in one frame, so no single touch clears the history; the next pair, put
    // down a unit away, must not pan the canvas by that unit.
    script({{1, touches({{300, 300}, {600, 300}})},
            {2, touches({})},
            {4, touches({{360, 300}, {660, 300}})},
            {5, touches({{360, 300}, {660, 300}})},
            {6, touches({})}});
    run.runFrames(8);
    expectNear(canvas().position(), {0, 0, 0.5f});
}

TEST_F(ViewGestures, TwoFingersOnOneSpotDoNotBreakTheZoom) {
    script({{1, touches({{450, 300}, {450, 300}})}, {2, touches({{450, 300}, {480, 300}})}, {3, touches({})}});
    run.runFrames(4);
    const Vec3 s = canvas().lossyScale();
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    expectNear(s, {1, 1, 1});
    expectNear(canvas().position(), {0, 0, 0.5f});
}

TEST_F(ViewGestures, ThePinchKeepsThePivotScaleWithinItsRange) {
    struct Case {
        float pivotScale;
        float bx;  // second finger after the move: spread (> 600) or pinch (< 600)
        float wantPivotScale;
    };
    for (const Case& k : {Case{8.4f, 690, 8.5f}, Case{0.35f, 490, 0.3f}}) {
        SCOPED_TRACE(k.pivotScale);
        resetView();
        pivot().setLocalScale({k.pivotScale, k.pivotScale, k.pivotScale});
        script({{1, touches({{300, 300}, {600, 300}})}, {2, touches({{300, 300}, {k.bx, 300}})}, {3, touches({})}});
        run.runFrames(4);
        EXPECT_NEAR(pivot().localScale().x, k.wantPivotScale, 1e-4f);
    }
}

// [SECTION] Mouse wheel ------------------------------------------------------------------------

TEST_F(ViewGestures, TheWheelZoomsAboutThePointerWithinItsRange) {
    struct Case {
        float notches;
        float pivotScale;
        float wantPivotScale;
    };
    const Case cases[] = {{1, 1, 1.1f},    {-1, 1, 0.9f},      {0.2f, 1, 1.1f}, {-3, 1, 0.9f},
                          {1, 8.4f, 8.5f}, {-1, 0.105f, 0.1f}, {0, 2, 2}};
    platform::Input& input = platform::input();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.notches);
        SCOPED_TRACE(k.pivotScale);
        resetView();
        canvas().setPosition({0.3f, -0.2f, 0.9f});
        pivot().setLocalScale({k.pivotScale, k.pivotScale, k.pivotScale});
        input.beginFrame();
        input.moveMouse({300, 150});
        c->m_wheelPending = k.notches;
        const platform::Vec2 underPointer = c->screenToCanvas(300, 150);
        c->wheelZoom();
        EXPECT_NEAR(pivot().localScale().x, k.wantPivotScale, 1e-4f);
        EXPECT_NEAR(canvas().lossyScale().x, k.wantPivotScale / k.pivotScale, 1e-4f);
        // The canvas pixel under the pointer stays under it.
        const platform::Vec2 after = c->screenToCanvas(300, 150);
        EXPECT_NEAR(after.x, underPointer.x, 0.05f);
        EXPECT_NEAR(after.y, underPointer.y, 0.05f);
        if (k.notches != 0) {
            EXPECT_FLOAT_EQ(canvas().position().z, 0.5f);
            // The pointer scaled to the canvas (900 x 600).
            EXPECT_FLOAT_EQ(c->m_posBak[0], 300.0f / 900 * static_cast<float>(c->m_width));
            EXPECT_FLOAT_EQ(c->m_posBak[1], 150.0f / 600 * static_cast<float>(c->m_height));
        }
    }
    input.beginFrame();
}

// [SECTION] Value drags and F -------------------------------------------------------------------

TEST_F(ViewGestures, EachWheelNotchZoomsOnceWhateverTheFixedStepsOfItsFrame) {
    // Headless frames are 1/60 s and fixed steps 1/50 s: one frame in six runs none, and some
    // run two. A notch every other frame zooms once each, never lost and never twice.
    std::vector<std::pair<int, std::string>> events = {{1, R"("type": "mouse_move", "x": 450, "y": 300)"}};
    for (int i = 0; i < 6; ++i) events.push_back({2 + 2 * i, R"("type": "wheel", "delta": 1)"});
    script(events);
    run.runFrames(16);
    EXPECT_NEAR(pivot().localScale().x, std::pow(1.1f, 6.0f), 1e-3f);
}

TEST_F(ViewGestures, TDragsTheThicknessSliderByAtMostAStepAFrame) {
    FakePanel& slider = addPanel("slider_houdu", true);
    script({{1, R"("type": "key_down", "key": "t")"},
            {2, R"("type": "mouse_down", "x": 200, "y": 200, "button": 0)"},
            {4, R"("type": "mouse_move", "x": 203, "y": 150)"},
            {5, R"("type": "mouse_move", "x": 400, "y": 150)"},
            {6, R"("type": "mouse_up", "x": 400, "y": 150, "button": 0)"},
            {8, R"("type": "mouse_move", "x": 600, "y": 150)"}});
    run.runFrames(4);
    // The first frame of the drag has no earlier position: it moves nothing.
    EXPECT_FLOAT_EQ(slider.position, 0.5f);
    EXPECT_EQ(c->m_button_t, 100);
    run.runFrames(1);
    EXPECT_NEAR(slider.position, 0.53f, 1e-5f);
    EXPECT_NEAR(c->m_heightMapRate, std::pow(0.53f, c->houdu_scale), 1e-5f);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", static_cast<double>(c->m_heightMapRate));
    EXPECT_EQ(c->str, gesso::getString("Thickness") + ": " + shown);
    run.runFrames(1);
    EXPECT_NEAR(slider.position, 0.58f, 1e-5f) << "one frame moves a value by 0.05 at most";
    // After the release the cool-down runs out and the drag stops.
    run.runFrames(4);
    EXPECT_NEAR(slider.position, 0.58f, 1e-5f);
    EXPECT_LE(c->m_button_t, 3);
    EXPECT_TRUE(c->m_pointList.empty()) << "a value drag paints nothing";
    EXPECT_GT(slider.relists, 0);
}

TEST_F(ViewGestures, AValueDragWithoutItsPanelChangesNothing) {
    const float rate = c->m_heightMapRate;
    const int size = c->m_info.size;
    for (const char* key : {"t", "s", "v", "h"}) {
        SCOPED_TRACE(key);
        c->m_button_t = 0;
        script({{1, std::string(R"("type": "key_down", "key": ")") + key + "\""},
                {2, R"("type": "mouse_down", "x": 200, "y": 200, "button": 0)"},
                {4, R"("type": "mouse_move", "x": 260, "y": 260)"},
                {5, R"("type": "mouse_move", "x": 320, "y": 320)"}});
        run.runFrames(6);
        EXPECT_EQ(c->m_button_t, 100) << "the drag holds the cool-down";
        EXPECT_FLOAT_EQ(c->m_heightMapRate, rate);
        EXPECT_EQ(c->m_info.size, size);
        EXPECT_TRUE(c->m_pointList.empty());
        EXPECT_FLOAT_EQ(c->m_posBak[0], 320);
        EXPECT_FLOAT_EQ(c->m_posBak[1], 320);
        EXPECT_FALSE(c->str.empty());
        script({{1, R"("type": "mouse_up", "x": 320, "y": 320, "button": 0)"},
                {2, std::string(R"("type": "key_up", "key": ")") + key + "\""}});
        run.runFrames(4);
    }
}

TEST_F(ViewGestures, SAndVDragTheSizeSliderAndTheColourPlane) {
    FakePanel& size = addPanel("slider_size", true);
    FakePanel& plane = addPanel("plane", false);
    script({{1, R"("type": "key_down", "key": "s")"},
            {2, R"("type": "mouse_down", "x": 200, "y": 200, "button": 0)"},
            {4, R"("type": "mouse_move", "x": 202, "y": 200)"},
            {5, R"("type": "mouse_up", "x": 202, "y": 200, "button": 0)"},
            {6, R"("type": "key_up", "key": "s")"},
            {8, R"("type": "key_down", "key": "v")"},
            {9, R"("type": "mouse_down", "x": 200, "y": 200, "button": 0)"},
            {11, R"("type": "mouse_move", "x": 203, "y": 196)"},
            {12, R"("type": "mouse_up", "x": 203, "y": 196, "button": 0)"}});
    run.runFrames(6);
    EXPECT_NEAR(size.position, 0.52f, 1e-5f);
    EXPECT_EQ(c->m_info.size, static_cast<int>(c->m_draw_size * std::pow(0.52f, c->size_scale)));
    run.runFrames(7);
    // Horizontal motion is the saturation, vertical motion the value; the hue stays.
    expectNear(plane.colour, {0.25f, 0.53f, 0.46f}, 1e-5f);
    EXPECT_EQ(c->showColors, 1);
    const Vec3 at = run.engine().scene().find("plane")->transform().position();
    EXPECT_NEAR(at.x, bufferTemp::screenXtoGame(0) + c->screen_rect.x + 2, 1e-4f);
    EXPECT_NEAR(at.z, 0.1f, 1e-5f);
}

TEST_F(ViewGestures, FBringsTheColourPlaneToThePointer) {
    script({{1, R"("type": "key_down", "key": "f")"}, {2, R"("type": "mouse_down", "x": 510, "y": 360, "button": 0)"}});
    run.runFrames(4);
    EXPECT_EQ(c->m_button_t, 100) << "without a plane the key still holds the cool-down";
    EXPECT_EQ(c->showColors, 0);

    addPanel("plane", false);
    c->m_useImage = 1;
    run.runFrames(1);
    expectNear(run.engine().scene().find("plane")->transform().position(), {1, 1, 0.4f});
    EXPECT_EQ(c->showColors, 1);
    EXPECT_EQ(c->m_useImage, 0);
    EXPECT_TRUE(c->m_pointList.empty());
}
