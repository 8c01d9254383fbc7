/*
 * Checks that the eraser end of a pen picks the eraser tool and that the tip brings back the tool
 * used before. Scripted pen events are laid out at frame offsets from now, and each test runs the
 * frames in portions to look at the canvas between events. Two tool fields matter: the brush's own
 * m_toolsType and the canvas's toolsType, while m_toolBeforeEraser holds the tool to return to and
 * is empty when there is none.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "brushes/data_info.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using gesso::kEraserTool;
using gesso::kSmudgeTool;
using testing_support::PaintingRun;

namespace {

// A started main canvas fed by scripted pen events, with frames counted from now.
class PenEraserEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_button_t = 0;
        c->m_info.size = 20;
        run.runFrames(1);
        // Cleared a second time because the frame just run may have changed it, and the first
        // scripted event must not meet a cool-down.
        c->m_button_t = 0;
    }
    void TearDown() override { platform::input().setPen({}); }
    // Only hands the events over and runs no frame, unlike a helper that plays a script to its
    // end. With the engine at frame 12, an offset of 6 means frame 18.
    void script(const std::vector<std::pair<int, std::string>>& events) {
        std::ostringstream text;
        const long long now = run.engine().frameIndex();
        for (const auto& [offset, body] : events) text << "{\"frame\": " << now + offset << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
    }

    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

const char* const kEraserHover = R"("type": "pen", "x": 300, "y": 300, "pressure": 0, "tip": false, "eraser": true)";
const char* const kEraserDown = R"("type": "pen", "x": 300, "y": 300, "pressure": 0.6, "tip": true, "eraser": true)";
const char* const kEraserDrag = R"("type": "pen", "x": 360, "y": 320, "pressure": 0.6, "tip": true, "eraser": true)";
const char* const kEraserUp = R"("type": "pen", "x": 360, "y": 320, "pressure": 0, "tip": false, "eraser": true)";
const char* const kGone = R"("type": "pen", "present": false)";
const char* const kTipHover = R"("type": "pen", "x": 200, "y": 200, "pressure": 0, "tip": false)";

}  // namespace

TEST_F(PenEraserEnd, TheEraserEndErasesUntilTheTipComesBack) {
    c->m_info.m_toolsType = kSmudgeTool;
    c->toolsType = kSmudgeTool;
    // The four portions run below cover offsets 0 to 1 (hover), 2 to 7 (down and drag), 8 to 17
    // (up and gone) and 18 to 21 (the tip). Moving an event means checking these counts too.
    script({{0, kEraserHover}, {2, kEraserDown}, {6, kEraserDrag}, {10, kEraserUp}, {16, kGone}, {20, kTipHover}});
    run.runFrames(2);
    EXPECT_EQ(c->m_info.m_toolsType, kEraserTool) << "the eraser end in range picks the eraser";
    EXPECT_EQ(c->toolsType, kEraserTool);
    run.runFrames(6);
    EXPECT_EQ(c->m_drawTools_t, 1) << "the eraser end paints a stroke";
    EXPECT_EQ(c->toolsType, kEraserTool);
    run.runFrames(10);
    // The stroke's end gives the stroke the brush's tool, which is still the eraser.
    EXPECT_EQ(c->m_drawTools_t, 0);
    EXPECT_EQ(c->toolsType, kEraserTool);
    EXPECT_EQ(c->m_info.m_toolsType, kEraserTool) << "out of range, the eraser stays until the tip comes";
    run.runFrames(4);
    EXPECT_EQ(c->m_info.m_toolsType, kSmudgeTool) << "the tip gives the tool before back";
    EXPECT_EQ(c->toolsType, kSmudgeTool);
    EXPECT_FALSE(c->m_toolBeforeEraser.has_value());
}

TEST_F(PenEraserEnd, AToolChosenWhileErasingStaysWhenTheTipComesBack) {
    c->m_info.m_toolsType = gesso::kPaintTool;
    script({{0, kEraserHover}, {4, kTipHover}});
    run.runFrames(2);
    ASSERT_EQ(c->m_info.m_toolsType, kEraserTool);
    // The tool is no longer the eraser when the tip returns, so the remembered paint tool must be
    // dropped and not put back over this choice.
    c->m_info.m_toolsType = kSmudgeTool;  // the painter picks the smudge tool meanwhile
    run.runFrames(4);
    EXPECT_EQ(c->m_info.m_toolsType, kSmudgeTool);
    EXPECT_FALSE(c->m_toolBeforeEraser.has_value());
}

TEST_F(PenEraserEnd, ThePenTipAloneChangesNoTool) {
    c->m_info.m_toolsType = kSmudgeTool;
    script({{0, kTipHover}, {2, kGone}});
    run.runFrames(4);
    EXPECT_EQ(c->m_info.m_toolsType, kSmudgeTool);
    // Nothing may be remembered without the eraser end, or a later tip event would have a tool to
    // bring back.
    EXPECT_FALSE(c->m_toolBeforeEraser.has_value());
}
