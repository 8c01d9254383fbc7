// The interface's blocks in the painting scene: the press step hands a panel its press, drags and
// release by its tag, and the canvas engine's notes reach the toast.

#include <gtest/gtest.h>

#include <sstream>

#include "app/painting_scene.h"
#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/files/app_folders.h"
#include "platform/input/input_script.h"
#include "platform/scene/scene.h"
#include "tests/support/temp_dir.h"
#include "ui/frosted/config_mat.h"
#include "ui/notes/note_panel.h"
#include "ui/notes/note_toast.h"
#include "ui/panels/ui_touch.h"

namespace {

class PaintingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders are redirected before the engine and the scene exist, so whatever they
        // store lands in this fixture's temporary directory.
        platform::setPersistentDataPath(folders.file("data"));
        platform::setTemporaryCachePath(folders.file("cache"));
        platform::EngineConfig config;
        config.headless = true;
        config.screenWidth = 1000;
        config.screenHeight = 500;
        config.dpi = 96;
        auto made = platform::Engine::create(config);
        if (!made) GTEST_SKIP() << "no headless GPU: " << made.message();
        engine = std::move(*made);
        // Set before the scene is built, so coordinate conversions made during building or startup
        // already find it.
        gesso::bufferTemp::setCoordinateScene(&engine->scene());
        gesso::buildPaintingScene(engine->scene());
        canvas = engine->scene().find("buffer")->getComponent<gesso::bufferTemp>();
        // Startup is spread over frames, so the engine is run until it reports the end. The limit
        // of 30 turns a startup that hangs into a failed assertion.
        for (int i = 0; i < 30 && !canvas->startupFinished(); ++i) engine->runFrame();
        ASSERT_TRUE(canvas->startupFinished());
        toast = engine->scene().find("buffer")->getComponent<gesso::NoteToast>();
        ASSERT_NE(toast, nullptr) << "the painting scene wires the toast beside the engine";
    }
    void TearDown() override {
        // Cleared before the engine goes, because the static pointer refers to the engine's scene.
        gesso::bufferTemp::setCoordinateScene(nullptr);
        engine.reset();
    }
    // Each line begins with a frame offset from now, and the text after its first comma is copied
    // as it is. At frame 40, a line starting with 3 becomes an event for frame 43, so tests need
    // not know how long startup took.
    void script(const std::string& lines) {
        std::ostringstream text;
        std::istringstream in(lines);
        std::string line;
        const long long now = engine->frameIndex();
        while (std::getline(in, line)) {
            const auto comma = line.find(',');
            text << "{\"frame\": " << now + std::stoll(line.substr(0, comma)) << "," << line.substr(comma + 1) << "}\n";
        }
        auto parsed = platform::parseInputScript(text.str());
        // A failed assertion leaves only this helper. The test body carries on without a script.
        ASSERT_TRUE(parsed) << parsed.message();
        engine->setScript(std::move(*parsed));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame();
    }

    testing_support::TempDir folders;
    std::unique_ptr<platform::Engine> engine;
    gesso::bufferTemp* canvas = nullptr;
    gesso::NoteToast* toast = nullptr;
};

TEST_F(PaintingScreen, APressOnATouchPanelScrollsItsListAndPaintsNothing) {
    platform::Scene& scene = engine->scene();
    platform::SceneObject& object = scene.create("list");
    auto& list = object.addComponent<gesso::ui_touch>();
    // Lets the new component start before it is given a rectangle and buttons.
    frames(1);
    // A 4 x 3 unit pane from (-2, 1) down to (-2, -2), in front of the canvas, with three rows.
    object.transform().setPosition({-2, 1, -1});
    list.m_rect = {0, 0, 4, 1};
    for (const char* row : {"a", "b", "c"}) list.addButton(row);
    // Pivot (0, 1) puts the object's origin at the top left corner, so the pane hangs down from it
    // over the three rows.
    list.set_ui_uv(0, 0, 4, 3, nullptr, {0, 1}, &object);
    // Must follow the mesh, since the press is found by hitting the collider and that has to match
    // the pane's shape.
    gesso::replaceMeshCollider(object);
    object.setTag(gesso::kTouchTag);
    canvas->m_button_t = 0;
    // The pane's centre is at game (0, -0.5): screen (500, 225). 50 pixels are one unit.
    script(
        "0, \"type\": \"mouse_move\", \"x\": 500, \"y\": 225\n"
        "1, \"type\": \"mouse_down\", \"x\": 500, \"y\": 225, \"button\": 0\n"
        "3, \"type\": \"mouse_move\", \"x\": 500, \"y\": 250\n"
        "5, \"type\": \"mouse_move\", \"x\": 500, \"y\": 300\n"
        "6, \"type\": \"mouse_up\", \"x\": 500, \"y\": 300, \"button\": 0");
    // Runs offsets 0 to 2: the pointer arrives and is pressed, but has not been dragged yet.
    frames(3);
    EXPECT_GE(list.mouse_t, 1) << "the press reached the panel";
    // Offsets 3 to 5 contain both drags, and the release at offset 6 is still to come.
    frames(3);
    EXPECT_GT(list.mouse_t, 1) << "the drags reached it";
    EXPECT_NEAR(object.transform().localPosition().y, 1 + 1.5f, 0.05f) << "dragged up by 75 pixels";
    // The row follows from the panel's own y, not from the distance dragged: it started at 1 and
    // is now near 2.5, which with rows of height 1 is index 2.
    EXPECT_EQ(list.m_index, 2);
    frames(1);
    EXPECT_EQ(list.mouse_t, 0) << "released";
    // The canvas receives the same pointer events, so this shows that the panel kept them from
    // starting a stroke.
    EXPECT_EQ(canvas->mouse_t, 0) << "no stroke was started";
    // Measured after the release, so any further rise comes from the remaining speed and not from
    // a drag.
    const float released = object.transform().localPosition().y;
    frames(3);
    EXPECT_GT(object.transform().localPosition().y, released) << "it glides on after the release";
}

TEST_F(PaintingScreen, TheEnginesNotesShowInTheToast) {
    canvas->showText("Size: 0.50(20)");
    EXPECT_EQ(toast->m_text, "Size: 0.50(20)");
    ASSERT_NE(toast->line(), nullptr);
    EXPECT_EQ(toast->line()->m_text, "Size: 0.50(20)");
    EXPECT_EQ(canvas->str, "Size: 0.50(20)") << "the engine keeps its last note";
    // A plain text uses only the line. The panel first appears with showNote below.
    EXPECT_EQ(toast->panel(), nullptr);

    canvas->showNote("Saved.");
    ASSERT_NE(toast->panel(), nullptr);
    EXPECT_EQ(toast->panel()->m_text, "Saved.");
    // The feeder passes the backdrop on while frames run, so its material is read only after two
    // of them.
    frames(2);
    auto* feeder = toast->panel()->object().getComponent<gesso::config_mat>();
    ASSERT_NE(feeder, nullptr);
    EXPECT_EQ(feeder->m_info, canvas) << "the panel's glass shows the engine's backdrop";
    ASSERT_NE(feeder->m_pictureMaterial, nullptr);
    // The same texture object is expected, not a copy, so the glass follows what the engine draws
    // into it.
    EXPECT_EQ(feeder->m_pictureMaterial->getTexture("_img"), canvas->m_ui_texture);

    // The text to hide is the one being shown, and the toast ends up with an empty text.
    canvas->hideText("Saved.", "");
    EXPECT_EQ(toast->m_text, "");
}

}  // namespace
