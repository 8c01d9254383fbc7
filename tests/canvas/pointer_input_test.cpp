#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

// A started main canvas fed by scripted input, with frames counted from now.
class PointerInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_button_t = 0;
        c->m_info.size = 20;
        run.runFrames(1);
        c->m_button_t = 0;
    }
    void TearDown() override {
        platform::input().setTouches({});
        platform::input().setPen({});
        for (int k = 0; k < platform::kKeyCount; ++k) platform::input().releaseKey(static_cast<platform::Key>(k));
    }
    // Lines of "offset type fields...": JSON objects without the frame, applied at now + offset.
    void script(const std::vector<std::pair<int, std::string>>& events) {
        std::ostringstream text;
        const long long now = run.engine().frameIndex();
        for (const auto& [offset, body] : events)
            text << "{\"frame\": " << now + offset << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto& p : c->m_pointList) out.push_back(p->what);
        return out;
    }

    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

}  // namespace

TEST_F(PointerInput, AMouseStrokeIsAStartSamplesAndAnEnd) {
    script({{0, R"("type": "mouse_move", "x": 100, "y": 100)"},
            {1, R"("type": "mouse_down", "x": 100, "y": 100, "button": 0)"},
            {3, R"("type": "mouse_move", "x": 140, "y": 110)"},
            {5, R"("type": "mouse_move", "x": 180, "y": 120)"},
            {7, R"("type": "mouse_up", "x": 180, "y": 120, "button": 0)"}});
    run.runFrames(3);
    EXPECT_EQ(c->mouse_t, 1);
    EXPECT_EQ(c->m_drawTools_t, 1);
    run.runFrames(6);
    EXPECT_EQ(c->mouse_t, 0);
    EXPECT_EQ(c->m_drawTools_t, 0);
    const std::vector<int> seen = codes();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 5);
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], 6);
    // The queue has been drawn: every message taken, the pen at rest again.
    run.runFrames(2);
    EXPECT_TRUE(c->m_msgList.empty());
    EXPECT_EQ(c->draw_t, 0);
    EXPECT_FLOAT_EQ(c->m_xBakDraw, 0);
}

TEST_F(PointerInput, APressWithAValueKeyHeldStartsNoStroke) {
    script({{0, R"("type": "key_down", "key": "t")"},
            {1, R"("type": "mouse_down", "x": 100, "y": 100, "button": 0)"}});
    run.runFrames(3);
    EXPECT_EQ(c->mouse_t, 0);
    EXPECT_TRUE(c->m_pointList.empty());
    EXPECT_GE(c->m_button_t, 98);
}

TEST_F(PointerInput, ThreeTouchesDoNothing) {
    script({{1, R"("type": "touches", "touches": [{"id": 1, "x": 100, "y": 100}, {"id": 2, "x": 200, "y": 100}, {"id": 3, "x": 300, "y": 100}])"}});
    run.runFrames(3);
    EXPECT_EQ(c->mouse_t, 0);
    EXPECT_TRUE(c->m_pointList.empty());
}

TEST_F(PointerInput, AStylusSwitchesToTouchInput) {
    for (int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        c->m_sysInfo.manualToolsType = choice;
        c->m_drawToolsType = choice == 0 ? 0 : choice - 1;
        script({{1, R"("type": "touches", "touches": [{"id": 7, "x": 100, "y": 100, "pressure": 0.8, "kind": "stylus"}])"},
                {3, R"("type": "touches", "touches": [])"}});
        run.runFrames(2);
        EXPECT_EQ(c->m_drawToolsType, 3);
        EXPECT_EQ(c->m_sysInfo.manualToolsType, 0);
        EXPECT_EQ(c->use_touch_pressure, 1);
        ASSERT_FALSE(c->m_pointList.empty());
        EXPECT_GT(c->m_pointList[0]->p, 0) << "a stylus stroke carries its pressure";
        run.runFrames(4);
    }
}

TEST_F(PointerInput, KeysChooseTheNextPaintAndThePicks) {
    const int before = c->paint_id;
    script({{1, R"("type": "key_down", "key": "tab")"}, {2, R"("type": "key_up", "key": "tab")"}});
    run.runFrames(3);
    EXPECT_EQ(c->paint_id, (before + 1) % 5);
    EXPECT_FLOAT_EQ(c->m_info.diluteRate, c->m_paintList[static_cast<std::size_t>(c->paint_id)].diluteRate);
    script({{1, R"("type": "key_down", "key": "i")"}, {2, R"("type": "key_up", "key": "i")"}});
    run.runFrames(3);
    EXPECT_EQ(c->m_act, 1);
    script({{1, R"("type": "key_down", "key": "p")"}, {2, R"("type": "key_up", "key": "p")"}});
    run.runFrames(3);
    EXPECT_EQ(c->m_act, 2);
}
