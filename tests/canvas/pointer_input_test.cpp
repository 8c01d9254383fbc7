/*
 * Feeds mouse, keys, touches and pen through scripted input and checks where the canvas sends each
 * press: into a stroke, to an element of the interface, to a collider in front of the sheet, or
 * nowhere. Strokes are judged by m_pointList, whose points carry 1 for the start, 6 for a sample
 * and 5 for the end, and by mouse_t, which is 1 while a stroke is held. Small receivers write what
 * they were asked into a Calls record. Every script counts its offsets from the current frame, so
 * the number of frames run after it decides which events have already happened when the
 * expectations are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/overlay/overlay.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/scene.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/support/gpu_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

// What the small receivers below were asked to do.
struct Calls {
    // The lists keep the order of the calls, and a receiver that should stay silent shows as an
    // empty list.
    std::vector<std::string> rows;
    std::vector<std::string> closes;
    std::vector<int> mouseTypes;
};

class TestRow : public gesso::RowReceiver {
public:
    // The id given here is what the canvas hands back to onButton, so a test can tell which of
    // several rows was pressed.
    TestRow(Calls& calls, std::string id) : m_calls(calls) { m_id = std::move(id); }
    void onButton(const std::string& id) override { m_calls.rows.push_back(id); }

private:
    Calls& m_calls;
};

class TestCloser : public gesso::CloseReceiver {
public:
    TestCloser(Calls& calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}
    // Closes as the real one does: not while its guard runs.
    void onClose(const std::string&) override {
        // A call that comes while time is above 0 leaves no trace, so a recorded name also proves
        // that the guard was over at that moment.
        if (time <= 0) m_calls.closes.push_back(m_name);
    }

private:
    Calls& m_calls;
    std::string m_name;
};

// A list dialog (not a panel) or a slider panel on a touch area.
class TestReceiver : public gesso::PointerReceiver {
public:
    // One flag answers both isPanel and isSlider, so a receiver is either a slider panel or a
    // plain list dialog and never a mixture. The fixed value of 0.5 enters the brush size expected
    // in the touch area test.
    TestReceiver(Calls& calls, bool panel) : m_calls(calls), m_panel(panel) {}
    void onMouse(float, float, int type, int) override { m_calls.mouseTypes.push_back(type); }
    bool isPanel() const override { return m_panel; }
    bool isSlider() const override { return m_panel; }
    float value() const override { return 0.5f; }

private:
    Calls& m_calls;
    bool m_panel;
};

// A started main canvas fed by scripted input, with frames counted from now.
class PointerInput : public ::testing::Test {
protected:
    // The cool-down is cleared before and after the first frame, because that frame may change it
    // and a scripted press could then be held back.
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_button_t = 0;
        c->m_info.size = 20;
        run.runFrames(1);
        c->m_button_t = 0;
    }
    // Touches, pen and keys live in the global input, so they are let go here for the next test; a
    // finger left down would otherwise count among its touches.
    void TearDown() override {
        platform::input().setTouches({});
        platform::input().setPen({});
        for (int k = 0; k < platform::kKeyCount; ++k) platform::input().releaseKey(static_cast<platform::Key>(k));
    }
    // Lines of "offset type fields...": JSON objects without the frame, applied at now + offset.
    void script(const std::vector<std::pair<int, std::string>>& events) {
        // Several events may share an offset and then fall into the same frame, in the order
        // listed. Nothing runs here: the caller steps the frames and can look in between.
        std::ostringstream text;
        const long long now = run.engine().frameIndex();
        for (const auto& [offset, body] : events) text << "{\"frame\": " << now + offset << ", " << body << "}\n";
        auto parsed = platform::parseInputScript(text.str());
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine().setScript(std::move(*parsed));
    }
    // Reduces the stroke to its point codes, for example 1, 6, 6, 5 for a press, two samples and a
    // release.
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
    // Three frames cover offsets 0 to 2, so the button is down and has not moved yet; the next six
    // pass the release at offset 7.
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
    // Looks only at the points between the first and the last; the size check above makes sure
    // there is at least one.
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], 6);
    // The queue has been drawn: every message taken, the pen at rest again.
    run.runFrames(2);
    EXPECT_TRUE(c->m_msgList.empty());
    EXPECT_EQ(c->draw_t, 0);
    EXPECT_FLOAT_EQ(c->m_xBakDraw, 0);
}

// A slow frame gathers the press and the first moves, or the release and the moves after it:
// the stroke still starts where the button went down and ends where it came up.
TEST_F(PointerInput, AStrokeStartsAndEndsWhereTheButtonWentDownAndUpWhateverTheFrameHeld) {
    // Offset 1 holds a move, the press and two more moves, and offset 5 the release and a move
    // beyond it. Taking the pointer's position at the end of such a frame would start the stroke
    // at x 180 and end it at x 400, instead of 100 and 260.
    script({{0, R"("type": "mouse_move", "x": 100, "y": 100)"},
            {1, R"("type": "mouse_move", "x": 100, "y": 100)"},
            {1, R"("type": "mouse_down", "x": 100, "y": 100, "button": 0)"},
            {1, R"("type": "mouse_move", "x": 140, "y": 110)"},
            {1, R"("type": "mouse_move", "x": 180, "y": 120)"},
            {3, R"("type": "mouse_move", "x": 220, "y": 130)"},
            {5, R"("type": "mouse_up", "x": 260, "y": 140, "button": 0)"},
            {5, R"("type": "mouse_move", "x": 400, "y": 300)"}});
    run.runFrames(8);
    EXPECT_EQ(c->mouse_t, 0);
    ASSERT_GE(c->m_pointList.size(), 3u);
    const auto& first = *c->m_pointList.front();
    EXPECT_EQ(first.what, 1);
    EXPECT_FLOAT_EQ(first.x, 100);
    EXPECT_FLOAT_EQ(first.y, 100);
    const auto& last = *c->m_pointList.back();
    EXPECT_EQ(last.what, 5);
    EXPECT_FLOAT_EQ(last.x, 260);
    EXPECT_FLOAT_EQ(last.y, 140);
    for (const auto& p : c->m_pointList) EXPECT_LE(p->x, 260) << "no point of the stroke past the release";
}

TEST_F(PointerInput, APressWithAValueKeyHeldStartsNoStroke) {
    // The key goes down a frame before the press, so it is surely held when the button arrives.
    script({{0, R"("type": "key_down", "key": "t")"}, {1, R"("type": "mouse_down", "x": 100, "y": 100, "button": 0)"}});
    run.runFrames(3);
    EXPECT_EQ(c->mouse_t, 0);
    EXPECT_TRUE(c->m_pointList.empty());
    // The refused press leaves a long cool-down behind. The bound leaves some room because frames
    // run after the press may already have counted it down a little.
    EXPECT_GE(c->m_button_t, 98);
}

TEST_F(PointerInput, ThreeTouchesDoNothing) {
    // All three touches arrive in one frame, so there is no earlier frame with a single finger
    // that could have begun a stroke.
    script(
        {{1,
          R"("type": "touches", "touches": [{"id": 1, "x": 100, "y": 100}, {"id": 2, "x": 200, "y": 100}, {"id": 3, "x": 300, "y": 100}])"}});
    run.runFrames(3);
    EXPECT_EQ(c->mouse_t, 0);
    EXPECT_TRUE(c->m_pointList.empty());
}

TEST_F(PointerInput, AStylusSwitchesToTouchInput) {
    // Covers the automatic choice, 0, and a manual one, 1: a stylus must win over both.
    for (int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        c->m_sysInfo.manualToolsType = choice;
        // A manual choice n stands for input type n - 1, as 5 goes with type 4 in the pressure
        // touch test. Choice 1 therefore gives type 0, and both rounds begin with the same type.
        c->m_drawToolsType = choice == 0 ? 0 : choice - 1;
        script(
            {{1, R"("type": "touches", "touches": [{"id": 7, "x": 100, "y": 100, "pressure": 0.8, "kind": "stylus"}])"},
             {3, R"("type": "touches", "touches": [])"}});
        run.runFrames(2);
        EXPECT_EQ(c->m_drawToolsType, 3);
        // The stylus also sets a manual choice back to automatic, which is what the second round
        // proves; in the first it was 0 already.
        EXPECT_EQ(c->m_sysInfo.manualToolsType, 0);
        EXPECT_EQ(c->use_touch_pressure, 1);
        ASSERT_FALSE(c->m_pointList.empty());
        EXPECT_GT(c->m_pointList[0]->p, 0) << "a stylus stroke carries its pressure";
        // Runs past the empty touch list at offset 3, so the stylus is lifted and its stroke over
        // before the next round.
        run.runFrames(4);
    }
}

TEST_F(PointerInput, KeysChooseTheNextPaintAndThePicks) {
    const int before = c->paint_id;
    script({{1, R"("type": "key_down", "key": "tab")"}, {2, R"("type": "key_up", "key": "tab")"}});
    run.runFrames(3);
    // The five paints form a ring: after 3 comes 4, and after 4 comes 0. The brush must take over
    // the new paint's dilution as well, or it would go on with the old one.
    EXPECT_EQ(c->paint_id, (before + 1) % 5);
    EXPECT_FLOAT_EQ(c->m_info.diluteRate, c->m_paintList[static_cast<std::size_t>(c->paint_id)].diluteRate);
    script({{1, R"("type": "key_down", "key": "i")"}, {2, R"("type": "key_up", "key": "i")"}});
    run.runFrames(3);
    EXPECT_EQ(c->m_act, 1);
    script({{1, R"("type": "key_down", "key": "p")"}, {2, R"("type": "key_up", "key": "p")"}});
    run.runFrames(3);
    // The first pick is still active when P goes down, so this also shows that one pick replaces
    // the other.
    EXPECT_EQ(c->m_act, 2);
}

// The screen of these tests is 900 x 600 pixels over 15 x 10 game units: (450, 300) is the game
// origin, 60 pixels one unit.

TEST_F(PointerInput, APressureTouchStartsAStrokeWithItsPressure) {
    // The manual choice and the input type are set as a pair, 5 with 4, because the test writes
    // the fields directly.
    c->m_sysInfo.manualToolsType = 5;  // "3D Touch"
    c->m_drawToolsType = 4;
    script({{1, R"("type": "touches", "touches": [{"id": 1, "x": 200, "y": 200, "pressure": 0.8}])"},
            {3, R"("type": "touches", "touches": [{"id": 1, "x": 240, "y": 210, "pressure": 0.6}])"},
            {5, R"("type": "touches", "touches": [])"}});
    run.runFrames(3);
    ASSERT_FALSE(c->m_pointList.empty()) << "the touch starts a stroke";
    EXPECT_EQ(c->m_pointList.front()->what, 1);
    // The pressure reaches the point divided by 5, so 0.8 becomes 0.16.
    EXPECT_FLOAT_EQ(c->m_pointList.front()->p, 0.8f / 5);
    EXPECT_EQ(c->mouse_t, 1);
    run.runFrames(5);
    const std::vector<int> seen = codes();
    EXPECT_EQ(seen.back(), 5);
    EXPECT_EQ(c->mouse_t, 0);
    for (const auto& point : c->m_pointList) {
        // The end point is left out, since the touch list is empty at that moment and has no
        // pressure to give.
        if (point->what == 6) {
            EXPECT_GT(point->p, 0) << "the samples carry the touch's pressure";
        }
    }
}

// Elements of the interface under the press, in drawing order (the last is topmost), each with
// its z and what it carries; the press goes to the row or closer that stands highest above the
// topmost one.
TEST_F(PointerInput, APressOnTheInterfaceGoesToTheRowOrCloserOnTop) {
    struct Item {
        float z;
        const char* row;     // the row's id, or none
        const char* closer;  // the closer's name, or none
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<std::string> rows;
        std::vector<std::string> closes;
    };
    // Two comparisons decide each case: a candidate must not lie below the topmost element's z,
    // and the highest candidate wins. With a row at 2, a closer at 4 and a plain topmost element
    // at 0, both pass the first and the closer wins, so the row hears nothing. Only when one
    // element carries both, as in the last case, do both answer.
    const Case cases[] = {
        {"a plain element alone takes the press and sends nothing", {{0, nullptr, nullptr}}, {}, {}},
        {"the row under the topmost element stands higher",
         {{2, "layer:1", nullptr}, {0, nullptr, nullptr}},
         {"layer:1"},
         {}},
        {"a row at a lower z than the topmost gets nothing", {{0, "layer:1", nullptr}, {3, nullptr, nullptr}}, {}, {}},
        {"the highest of two rows",
         {{1, "layer:0", nullptr}, {3, "layer:2", nullptr}, {0, nullptr, nullptr}},
         {"layer:2"},
         {}},
        {"a closer above the row",
         {{2, "layer:1", nullptr}, {4, nullptr, "frame"}, {0, nullptr, nullptr}},
         {},
         {"frame"}},
        {"a row above the closer",
         {{4, "layer:1", nullptr}, {2, nullptr, "frame"}, {0, nullptr, nullptr}},
         {"layer:1"},
         {}},
        {"the topmost element carries both", {{0, "brush_size", "page"}}, {"brush_size"}, {"page"}},
    };
    platform::Overlay& overlay = run.engine().overlay();
    platform::Element& screen = overlay.addCanvas("Canvas");
    platform::Scene& scene = run.engine().scene();
    int n = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Calls calls;
        // Holds the elements of one case, so that a single destroy clears them all before the next
        // case is laid out.
        platform::Element& holder = screen.add<platform::Element>("holder");
        for (const Item& item : test.items) {
            platform::Element& e = holder.add<platform::Element>("item");
            e.setRaycastTarget(true);
            e.setZ(item.z);
            // The counter lives outside the loop, so object names stay unique over all cases.
            platform::SceneObject& o = scene.create("item" + std::to_string(n++));
            if (item.row) o.addComponent<TestRow>(calls, item.row);
            // Past its first frames, when its guard has run out.
            if (item.closer) o.addComponent<TestCloser>(calls, item.closer).time = 0;
            // The element is what the press hits, and the object linked here is what carries the
            // row or closer; without the link there would be nothing to send the press to.
            e.setObject(&o);
        }
        c->m_button_t = 0;
        script({{1, R"("type": "mouse_down", "x": 450, "y": 300, "button": 0)"},
                {3, R"("type": "mouse_up", "x": 450, "y": 300, "button": 0)"}});
        // Stops after the press at offset 1 and before the release at offset 3, so whatever was
        // recorded came from the press alone.
        run.runFrames(2);
        EXPECT_EQ(calls.rows, test.rows);
        EXPECT_EQ(calls.closes, test.closes);
        // This flag goes up for a press on the interface as well, so it alone does not mean that a
        // stroke is running; mouse_t and the point list tell that.
        EXPECT_EQ(c->m_drawTools_t, 1);
        EXPECT_EQ(c->mouse_t, 0) << "a press on the interface starts no stroke";
        EXPECT_TRUE(c->m_pointList.empty());
        run.runFrames(3);
        EXPECT_TRUE(c->m_pointList.empty()) << "and its release ends none";
        holder.destroy();
        run.runFrames(1);
    }
}

namespace {

// A unit square facing the camera, in front of the canvas, with a collider on the UI layer.
platform::SceneObject& colliderAt(platform::Scene& scene, const std::string& name, const std::string& tag) {
    platform::SceneObject& o = scene.create(name);
    platform::Mesh& mesh = *o.addComponent<platform::MeshFilter>().mesh();
    mesh.setPositions({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
    // Two triangles share the diagonal between corners 1 and 2 and have the same winding, so the
    // whole square faces one way.
    mesh.setTriangles({0, 2, 1, 1, 2, 3});
    o.addComponent<platform::MeshCollider>();
    // Centred on the game origin, which is screen pixel (450, 300). One unit is 60 pixels, so
    // presses at x 450 and 455 both fall well inside the square.
    o.transform().setPosition({0, 0, -1});
    o.setLayer(platform::render_layer::kUI);
    // The tag decides how a press is treated: "touch" marks an area that passes it to a receiver,
    // "background" a mask whose tap closes a dialog.
    o.setTag(tag);
    return o;
}

}  // namespace

TEST_F(PointerInput, ATouchAreaGivesThePressToAPanelOnlyWhenItIsFree) {
    struct Case {
        const char* what;
        bool panel;
        int ownMouse;
        bool becomesPanel;
        bool becomesDialog;
        std::vector<int> mouseTypes;
    };
    // The two kinds differ when busy. A slider is then not taken at all and hears nothing, while a
    // list dialog is still taken and misses only the press, so its order is 6, 5 instead of 1, 6,
    // 5.
    const Case cases[] = {
        {"a free slider takes the press, the drag and the release", true, 0, true, false, {1, 6, 5}},
        {"a busy slider is passed by", true, 1, false, false, {}},
        {"a free list dialog", false, 0, false, true, {1, 6, 5}},
        {"a busy list dialog keeps the drag but not the press", false, 1, false, true, {6, 5}},
    };
    platform::Scene& scene = run.engine().scene();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Calls calls;
        platform::SceneObject& area = colliderAt(scene, "slider_size", "touch");
        auto& receiver = area.addComponent<TestReceiver>(calls, test.panel);
        // A receiver with its own mouse_t at 1 counts as already handling a press.
        receiver.mouse_t = test.ownMouse;
        c->m_button_t = 0;
        // Set back for each case, because a slider that was taken changes the size and the other
        // cases expect to find 20 untouched.
        c->m_info.size = 20;
        script({{1, R"("type": "mouse_down", "x": 450, "y": 300, "button": 0)"}});
        run.runFrames(2);
        EXPECT_EQ(c->m_ui_touch == &area, test.becomesPanel);
        EXPECT_EQ(c->m_ui_dlg == &area, test.becomesDialog);
        // The slider's 0.5 is raised to size_scale, multiplied by the full size and cut to a whole
        // number. A full size of 200 with a scale of 2 would give 200 * 0.25 = 50.
        const int sized = static_cast<int>(c->m_draw_size * std::pow(0.5f, c->size_scale));
        EXPECT_EQ(c->m_info.size, test.becomesPanel ? sized : 20) << "a slider taken applies its effect at the press";
        EXPECT_EQ(c->mouse_t, 0);
        EXPECT_TRUE(c->m_pointList.empty());
        // A second script, with offsets counted anew, so that the press could be checked while the
        // button was still down.
        script({{1, R"("type": "mouse_move", "x": 455, "y": 300)"},
                {2, R"("type": "mouse_up", "x": 455, "y": 300, "button": 0)"}});
        run.runFrames(4);
        // The fixed step hands over the drag once or more a frame; what matters is the order.
        std::vector<int> order;
        // Runs of equal types shrink to one entry: 1, 6, 6, 6, 5 becomes 1, 6, 5.
        for (int type : calls.mouseTypes)
            if (order.empty() || order.back() != type) order.push_back(type);
        EXPECT_EQ(order, test.mouseTypes);
        // Both pointers must be empty after the release, or the next press would still belong to
        // this area, which is about to be destroyed.
        EXPECT_EQ(c->m_ui_touch, nullptr);
        EXPECT_EQ(c->m_ui_dlg, nullptr);
        // The next case puts its own square in the same place, so this one has to be gone first;
        // the frame after it lets the removal settle.
        scene.destroy(&area);
        run.runFrames(1);
    }
}

TEST_F(PointerInput, ATapOnABackgroundClosesItsDialogAtOnceOrRemovesIt) {
    platform::Scene& scene = run.engine().scene();
    Calls calls;
    platform::SceneObject& mask = colliderAt(scene, "mask", "background");
    TestCloser& closer = mask.addComponent<TestCloser>(calls, "dialog");
    // Makes sure the test means something: with the guard already at 0, a plain close would pass
    // too.
    ASSERT_GT(closer.time, 0) << "a fresh closer guards its first frames";
    c->m_button_t = 0;
    script({{1, R"("type": "mouse_down", "x": 450, "y": 300, "button": 0)"},
            {2, R"("type": "mouse_up", "x": 450, "y": 300, "button": 0)"}});
    run.runFrames(3);
    // The tap has to bring the guard to 0 before it calls onClose, because TestCloser drops a call
    // that comes while time is above 0.
    EXPECT_EQ(closer.time, 0);
    EXPECT_EQ(calls.closes, std::vector<std::string>{"dialog"}) << "the tap closes despite the guard";
    EXPECT_EQ(c->mouse_t, 0);
    // The second mask stands in the same place, and the first one must not catch its tap.
    scene.destroy(&mask);
    run.runFrames(1);

    colliderAt(scene, "bare_mask", "background");
    c->m_button_t = 0;
    script({{1, R"("type": "mouse_down", "x": 450, "y": 300, "button": 0)"},
            {2, R"("type": "mouse_up", "x": 450, "y": 300, "button": 0)"}});
    run.runFrames(3);
    // Looked up by name, since a reference kept from colliderAt would point to a destroyed object.
    EXPECT_EQ(scene.find("bare_mask"), nullptr) << "a background without a closer goes";
    EXPECT_EQ(c->mouse_t, 0);
}

// The canvas is 900 x 600 here, one canvas pixel a screen pixel.
TEST_F(PointerInput, TheLKeyTakesTheNextLayerForTheNextStroke) {
    using testing_support::pixelAt;
    // Channels of exactly 0 and 1 pass through 8-bit storage without rounding, so the pixels can
    // be compared for equality later.
    constexpr platform::Color kRed{1, 0, 0, 1};
    constexpr platform::Color kGreen{0, 1, 0, 1};
    // The scissor limits the fill to x 0 to 449 and leaves the right half empty for the stroke. It
    // is state of the GPU layer and outlives the call, so it is lifted again, or later drawing
    // would be clipped too.
    auto fillLeftHalf = [&](platform::RenderTarget& target, platform::Color colour) {
        platform::gpu::setScissor(platform::PixelRect{0, 0, 450, 600});
        c->fillTarget(&target, colour);
        platform::gpu::setScissor(std::nullopt);
    };
    // A mouse stroke from x 600 to 800 along a row, 5 pixels a frame.
    auto stroke = [&](int y) {
        auto at = [y](const char* type, int x, bool button) {
            return std::string(R"("type": ")") + type + R"(", "x": )" + std::to_string(x) + R"(, "y": )" +
                   std::to_string(y) + (button ? R"(, "button": 0)" : "");
        };
        c->m_button_t = 0;
        std::vector<std::pair<int, std::string>> lines{{0, at("mouse_move", 600, false)},
                                                       {1, at("mouse_down", 600, true)}};
        // The moves run from x 605 in frame 2 to x 800 in frame 41, and the release follows in
        // frame 42. The 50 frames run below leave seven more for the queued points to be drawn.
        for (int i = 1; i <= 40; ++i) lines.push_back({1 + i, at("mouse_move", 600 + 5 * i, false)});
        lines.push_back({42, at("mouse_up", 800, true)});
        script(lines);
        run.runFrames(50);
    };
    for (const char* mode : {"dab material", "compute"}) {
        SCOPED_TRACE(mode);
        c->m_button_t = 0;
        // A new sheet for each mode, so that the second round does not find the layers and the
        // stroke of the first.
        c->newSheetOfSize(900, 600);
        run.runFrames(3);
        if (std::string(mode) == "compute") {
            c->m_button_t = 0;
            c->onButton("draw_system");
            ASSERT_EQ(c->gpu_draw, 1);
        }
        // Layer 0 red on the left, then layer 1 on top, green on the left, current.
        ASSERT_TRUE(c->ensureStorage(*c->m_layerList[0]));
        // The fill needs the layer's texture to exist, which is why ensureStorage is asserted
        // first.
        fillLeftHalf(*c->m_layerList[0]->layer, kRed);
        // The fill wrote straight into the layer's texture, past the canvas's own painting, so the
        // mirrors have to be brought up to date by hand before the canvas goes on.
        c->refreshMirrors();
        c->m_button_t = 0;
        c->onButton("add_layer");
        ASSERT_EQ(c->m_layerList.size(), 2u);
        ASSERT_EQ(c->layer_id, 1);
        ASSERT_TRUE(c->ensureStorage(*c->m_layerList[1]));
        fillLeftHalf(*c->m_layerList[1]->layer, kGreen);
        c->refreshMirrors();

        c->m_button_t = 0;
        // With two layers and layer 1 current, one press of L goes to (1 + 1) % 2 = 0, so the
        // stroke is meant for the lower layer, not for the one added last.
        script({{1, R"("type": "key_down", "key": "l")"}, {2, R"("type": "key_up", "key": "l")"}});
        run.runFrames(3);
        ASSERT_EQ(c->layer_id, 0) << "past the top layer L comes back to the first";
        stroke(300);

        const platform::Image bottom = platform::readTexture(*c->m_layerList[0]->layer);
        const platform::Image top = platform::readTexture(*c->m_layerList[1]->layer);
        EXPECT_EQ(pixelAt(bottom, 200, 300), kRed) << "the selected layer keeps its paint";
        EXPECT_EQ(pixelAt(top, 200, 300), kGreen) << "the other layer is untouched";
        int painted = 0;
        // Nothing but the stroke can have put alpha here, since the fills end at x 450. Of the 160
        // columns more than 100 must carry paint; 20 pixels at each end are left out because the
        // stroke may taper there.
        for (int x = 620; x < 780; ++x) painted += bottom.at(x, 300)[3] > 0;
        EXPECT_GT(painted, 100) << "the stroke lands on the selected layer";
        int leaked = 0;
        // Here a single column is too many: a mirror still tied to the layer chosen before would
        // put the stroke on this one.
        for (int x = 620; x < 780; ++x) leaked += top.at(x, 300)[3] > 0;
        EXPECT_EQ(leaked, 0) << "and not on the other one";
        if (std::string(mode) == "compute") {
            // The button toggles, so a second press puts the canvas back into dab mode.
            c->m_button_t = 0;
            c->onButton("draw_system");
        }
    }
}

// With the input type chosen automatically, the pen takes the input while it is near the tablet;
// once it is away, a mouse press paints with the mouse again, and a stylus touch likewise.
TEST_F(PointerInput, TheMousePaintsAgainOnceThePenOrStylusIsAway) {
    c->m_sysInfo.manualToolsType = 0;
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> away;
        int typeWhileAway;
    };
    // Each list ends with the device gone, the pen by "present": false and the stylus by an empty
    // touch list. The type it chose, 1 or 3, stays in force after that until something else takes
    // the input.
    const std::vector<Case> cases = {
        {"pen",
         {{1, R"("type": "pen", "x": 100, "y": 100, "pressure": 0.6, "tip": true, "in_range": true)"},
          {3, R"("type": "pen", "x": 140, "y": 110, "pressure": 0.6, "tip": true, "in_range": true)"},
          {5, R"("type": "pen", "x": 140, "y": 110, "pressure": 0, "tip": false, "in_range": true)"},
          {7, R"("type": "pen", "present": false)"}},
         1},
        {"stylus",
         {{1, R"("type": "touches", "touches": [{"id": 7, "x": 100, "y": 100, "pressure": 0.8, "kind": "stylus"}])"},
          {5, R"("type": "touches", "touches": [])"}},
         3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->m_drawToolsType = 0;
        script(k.away);
        run.runFrames(10);
        EXPECT_EQ(c->m_drawToolsType, k.typeWhileAway);
        EXPECT_EQ(c->mouse_t, 0);
        c->m_button_t = 0;
        // Emptied so that points left over from the pen or stylus cannot satisfy the check for the
        // mouse's own stroke.
        c->m_pointList.clear();
        script({{1, R"("type": "mouse_down", "x": 300, "y": 300, "button": 0)"},
                {3, R"("type": "mouse_move", "x": 340, "y": 310)"}});
        // Four frames cover the press and the move but no release, so the stroke is still held
        // when mouse_t is read.
        run.runFrames(4);
        EXPECT_EQ(c->m_drawToolsType, 0);
        EXPECT_EQ(c->mouse_t, 1) << "the mouse press starts a stroke";
        EXPECT_FALSE(c->m_pointList.empty());
        // Ends the mouse stroke and lets it run out, so the next device starts with no button
        // down.
        script({{1, R"("type": "mouse_up", "x": 340, "y": 310, "button": 0)"}});
        run.runFrames(6);
    }
}

// While the pen hovers near the tablet, the press that the system makes of its tip is the pen's.
TEST_F(PointerInput, AMousePressWhileThePenHoversKeepsThePen) {
    c->m_sysInfo.manualToolsType = 0;
    c->m_drawToolsType = 1;
    // The pen is still in range when the button goes down, and it never leaves. That is the only
    // difference from the test above, where the same kind of press hands the input back to the
    // mouse.
    script({{1, R"("type": "pen", "x": 100, "y": 100, "pressure": 0, "tip": false, "in_range": true)"},
            {2, R"("type": "mouse_down", "x": 100, "y": 100, "button": 0)"},
            {4, R"("type": "mouse_up", "x": 100, "y": 100, "button": 0)"}});
    run.runFrames(6);
    EXPECT_EQ(c->m_drawToolsType, 1);
}
