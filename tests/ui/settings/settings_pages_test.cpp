// The settings pages in the real painting scene: building a menu changes nothing, a slider
// applies once after a drag, the step buttons stop at the ends, paging, the light slider's
// round trip, the new-sheet dialog and the program's page.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/painting_scene.h"
#include "brushes/brush_preset_file.h"
#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/files/app_folders.h"
#include "platform/input/input.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/text_element.h"
#include "platform/overlay/text_field_element.h"
#include "platform/records/json_record.h"
#include "platform/scene/scene.h"
#include "platform/system/system_language.h"
#include "tests/support/temp_dir.h"
#include "ui/layout/settings_page.h"
#include "ui/settings/desktop_keys.h"
#include "ui/settings/draw_ui.h"
#include "ui/settings/ui_group.h"

namespace gesso {
namespace {

// The painting scene with its panels, started headless.
class SettingsRun {
public:
    // The folder paths are set first, so the engine created below already sees the temporary ones.
    // A constructor can't report failure to the test, so a failed start leaves canvas null and the
    // reason in error; each test asserts ok() before it touches anything else.
    SettingsRun(int width = 1280, int height = 800) {
        platform::setPersistentDataPath(m_folders.file("data"));
        platform::setTemporaryCachePath(m_folders.file("cache"));
        platform::EngineConfig config;
        config.headless = true;
        config.screenWidth = width;
        config.screenHeight = height;
        config.dpi = 96;
        auto made = platform::Engine::create(config);
        if (!made) {
            error = "no headless GPU: " + made.message();
            return;
        }
        engine = std::move(*made);
        // This pointer is static and outlives the run, so the destructor has to clear it again.
        bufferTemp::setCoordinateScene(&engine->scene());
        buildPaintingScene(engine->scene());
        platform::SceneObject* buffer = engine->scene().find("buffer");
        canvas = buffer ? buffer->getComponent<bufferTemp>() : nullptr;
        // Start-up is spread over frames. The loop ends as soon as it finishes and gives up after
        // 40 frames, so a stuck start fails the test instead of hanging it.
        for (int i = 0; i < 40 && canvas && !canvas->startupFinished(); ++i) engine->runFrame();
        if (!canvas || !canvas->startupFinished()) {
            error = "start-up did not finish";
            // The component exists here but isn't ready; dropping the pointer makes ok() false.
            canvas = nullptr;
        }
    }
    // The scene belongs to the engine, so the static pointer to it is cleared before the engine
    // goes.
    ~SettingsRun() {
        bufferTemp::setCoordinateScene(nullptr);
        engine.reset();
    }
    bool ok() const { return canvas != nullptr; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame();
    }
    // A menu opened as a tap on its button opens it.
    draw_ui* open(const std::string& command) {
        // onButton ignores commands while the cool-down in m_button_t runs. Zeroing it lets a test
        // open menus back to back.
        canvas->m_button_t = 0;
        canvas->onButton(command);
        platform::SceneObject* page = engine->scene().find(menuPageName(command));
        // Null when the command left no page under its name; callers assert on the result.
        return page ? page->getComponent<draw_ui>() : nullptr;
    }
    ui_group* row(const std::string& name) {
        platform::SceneObject* o = engine->scene().find(name);
        return o ? o->getComponent<ui_group>() : nullptr;
    }
    platform::Scene& scene() { return engine->scene(); }
    // A press and its release at the middle of an overlay element, as the pointer makes them.
    void click(const platform::Element& element) {
        const platform::Rect r = element.screenRect();
        const std::string at = ", \"x\": " + std::to_string(r.x + r.width / 2) +
                               ", \"y\": " + std::to_string(r.y + r.height / 2) + ", \"button\": 0}\n";
        // Script events carry absolute frame numbers, so they are counted from the current frame.
        // At frame 100 the press is due at 100 and the release at 102, and the four frames run
        // below cover both.
        const long long f = engine->frameIndex();
        const std::string text = "{\"frame\": " + std::to_string(f) + ", \"type\": \"mouse_down\"" + at +
                                 "{\"frame\": " + std::to_string(f + 2) + ", \"type\": \"mouse_up\"" + at;
        auto parsed = platform::parseInputScript(text);
        // A fatal assertion returns from this helper alone: the failure is recorded, but the
        // calling test carries on.
        ASSERT_TRUE(parsed) << parsed.message();
        engine->setScript(std::move(*parsed));
        frames(4);
    }
    // Keys pressed together in the next frame and let go in the one after.
    void chord(std::initializer_list<std::string> names) {
        const long long f = engine->frameIndex();
        std::string text;
        // One loop writes every key_down before the second writes a key_up, so all the keys are
        // held at once; pairing them key by key would put releases ahead of later presses.
        for (const std::string& name : names)
            text += "{\"frame\": " + std::to_string(f) + ", \"type\": \"key_down\", \"key\": \"" + name + "\"}\n";
        for (const std::string& name : names)
            text += "{\"frame\": " + std::to_string(f + 1) + ", \"type\": \"key_up\", \"key\": \"" + name + "\"}\n";
        auto parsed = platform::parseInputScript(text);
        ASSERT_TRUE(parsed) << parsed.message();
        engine->setScript(std::move(*parsed));
        // One frame for the presses, one for the releases and one more for what they set off.
        frames(3);
    }
    void key(const std::string& name) { chord({name}); }

    // Declared ahead of the engine, so the folders are removed after it is gone.
    testing_support::TempDir m_folders;
    std::unique_ptr<platform::Engine> engine;
    bufferTemp* canvas = nullptr;
    std::string error;
};

// Flattens the settings into one string, so a single comparison covers both records and two loose
// values. std::to_string keeps six decimals, so a smaller change in those two doesn't show.
std::string state(const bufferTemp& c) {
    return platform::toJson(c.m_info) + platform::toJson(c.m_sysInfo) + std::to_string(c.m_paper_scale) +
           std::to_string(c.m_smoothess);
}

TEST(SettingsPages, BuildingAMenuChangesNoValue) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    run.canvas->debug_t = 1;
    for (const char* command : {"listDraw", "listDraw_pro", "shape_button_info", "grain_button_info",
                                "paint_button_info", "blendType_info", "sys", "layer_config", "light_ui"}) {
        SCOPED_TRACE(command);
        // Taken anew for each menu, so a change is blamed on the menu that made it.
        const std::string before = state(*run.canvas);
        draw_ui* page = run.open(command);
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->rows().empty());
        // Past the rows' settling steps and the delay of an apply.
        run.frames(90);
        EXPECT_EQ(state(*run.canvas), before);
        // Removes the page so the next menu starts without it; the frame after lets the pending
        // destruction happen.
        run.scene().destroy(&page->object());
        run.frames(1);
    }
}

TEST(SettingsPages, ADragAppliesOnceHalfASecondAfterItStops) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(run.open("sys"));
    // Lets the rows settle, so the values sent below are the only movement.
    run.frames(60);
    ui_group* row = run.row("pressure_scale");
    ASSERT_TRUE(row);
    const float before = run.canvas->m_sysInfo.pressure_scale;
    // Sixty frames of dragging (a second): nothing is applied while the slider moves.
    for (int i = 1; i <= 60; ++i) {
        // Runs from 0.205 to 0.5. Each new value restarts the wait, which is why a whole second of
        // dragging applies nothing.
        row->onValue(0.2f + 0.005f * static_cast<float>(i));
        run.frames(1);
        ASSERT_FLOAT_EQ(run.canvas->m_sysInfo.pressure_scale, before) << "frame " << i;
    }
    // Half a second is about 30 frames. The checks stand at 25 and 35 frames after the last
    // movement, leaving a few frames of slack on either side.
    run.frames(25);
    EXPECT_FLOAT_EQ(run.canvas->m_sysInfo.pressure_scale, before);
    run.frames(10);
    // The slider's 0..1 range is multiplied by 6 for this setting, so its last position, 0.5, is
    // stored as 3.
    EXPECT_FLOAT_EQ(run.canvas->m_sysInfo.pressure_scale, 6 * 0.5f);
}

TEST(SettingsPages, StepButtonsStopAtTheEnds) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(run.open("light_ui"));
    run.frames(60);
    struct Case {
        const char* row;
        float value;
        const char* step;
        float expected;
    };
    // One step is 0.01. From 2 a step right would give 2.01 and from 0 a step left -0.01, and both
    // are held at the end; 1 and 0.5 have room and move to 1.01 and 0.49.
    for (const Case& k : {Case{"paperScale", 2, "right", 2}, Case{"paperScale", 0, "left", 0},
                          Case{"paperScale", 1, "right", 1.01f}, Case{"_metallic", 0.5f, "left", 0.49f}}) {
        SCOPED_TRACE(std::string(k.row) + " " + k.step);
        ui_group* row = run.row(k.row);
        ASSERT_TRUE(row);
        // Written directly rather than through onValue, so the step starts from exactly this
        // value.
        row->m_value = k.value;
        row->onButton(k.step);
        EXPECT_NEAR(row->m_value, k.expected, 1e-5f);
    }
    // The step is applied as a drag would be.
    run.frames(40);
    // _metallic was stepped last; 40 frames is past the half-second wait, and the slider's value
    // is stored unscaled.
    EXPECT_NEAR(run.canvas->m_sysInfo._metallic, 0.49f, 1e-5f);
}

TEST(SettingsPages, NineRowsPageByFour) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    // Builds a page without a menu command, so its rows are just the ones added below.
    platform::SceneObject* made = run.scene().instantiate("Image_ui");
    ASSERT_TRUE(made);
    draw_ui& page = *made->getComponent<draw_ui>();
    // One page turn moves by pageSize times pageWidth, here 4 rows.
    page.pageSize = 4;
    page.pageWidth = 1;
    for (int i = 0; i < 9; ++i) page.onSet("", run.canvas, "row" + std::to_string(i), 0, 0, 1, "", "");
    page.update_menu();
    // Joins the digits of the active rows in page order: row4 to row7 visible reads "4567".
    auto visible = [&] {
        std::string shown;
        for (ui_group* row : page.rows())
            if (row->element()->activeSelf()) shown += row->m_id.substr(3);
        return shown;
    };
    EXPECT_EQ(visible(), "0123");
    auto tapPaging = [&](const char* c) {
        page.onButton(c);
        run.frames(20);  // past the paging cool-down
    };
    tapPaging("next");
    // page holds the index of the first row shown, not a page number, so it goes 0, 4, 8.
    EXPECT_EQ(page.page, 4);
    EXPECT_EQ(visible(), "4567");
    tapPaging("next");
    EXPECT_EQ(page.page, 8);
    EXPECT_EQ(visible(), "8");
    ASSERT_TRUE(page.m_img);
    tapPaging("next");
    // Another turn would start at row 12 of nine, so page stays at 8. The tap does clear m_img,
    // which was set just before.
    EXPECT_EQ(page.page, 8);
    EXPECT_EQ(page.m_img, nullptr);
    tapPaging("back");
    EXPECT_EQ(page.page, 4);
    // A second tap within the cool-down is not taken.
    page.onButton("back");
    page.onButton("back");
    EXPECT_EQ(page.page, 0);
}

TEST(SettingsPages, TheLightSliderMovedBackToItsStartChangesTheLight) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    // Set before the menu opens, because the row takes its starting position from it while the
    // page is built.
    run.canvas->m_sysInfo.light_x = 12;
    ASSERT_TRUE(run.open("light_ui"));
    ui_group* row = run.row("light_button");
    ASSERT_TRUE(row);
    // 12 / 60 + 0.5 puts the slider at 0.7.
    const float shown = 12.0f / 60 + 0.5f;
    EXPECT_FLOAT_EQ(row->m_value, shown);
    run.frames(60);
    row->onValue(shown);
    run.frames(40);
    // Showing divides by 60 but applying multiplies by 30, so the position 0.7 that stood for 12
    // is stored as (0.7 - 0.5) * 30 = 6. The test pins this difference.
    EXPECT_NEAR(run.canvas->m_sysInfo.light_x, (shown - 0.5f) * 30, 1e-4f);
}

TEST(SettingsPages, LabelsComeFromTheLanguageOrTheFallbackTable) {
    struct Case {
        platform::Language language;
        const char* id;
        const char* label;
    };
    // "size" follows the language, "type" gets its capital from the fallback table, and an id
    // found in neither is shown as it stands.
    for (const Case& k : {Case{platform::Language::English, "size", "Size"},
                          Case{platform::Language::ChineseSimplified, "size", "尺寸"},
                          Case{platform::Language::English, "type", "Type"},
                          Case{platform::Language::English, "no_such_row", "no_such_row"}}) {
        platform::setLanguageOverride(k.language);
        EXPECT_EQ(ui_group::labelOf(k.id), k.label) << k.id;
    }
    // The override holds for the whole process, so it is lifted for the tests that follow.
    platform::setLanguageOverride(std::nullopt);
}

TEST(SettingsPages, MenuCommandsOpenAndCloseTheirPages) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(run.open("sys"));
    // A second "sys" builds no second page.
    run.open("sys");
    int pages = 0;
    // A page waiting to be destroyed can still be listed among the objects, so it isn't counted.
    for (const auto& o : run.scene().objects())
        if (o->name() == "ui_system_show" && !o->destroyPending()) ++pages;
    EXPECT_EQ(pages, 1);
    // The brush menu closes the system menu.
    ASSERT_TRUE(run.open("listDraw"));
    // The closed page leaves the scene with the next frame; find would still be able to meet it
    // before that.
    run.frames(1);
    EXPECT_EQ(run.scene().find("ui_system_show"), nullptr);
    // The wheel over a page turns its pages.
    draw_ui* brush = run.scene().find("Image_ui_list_button")->getComponent<draw_ui>();
    {
        const platform::Rect r = brush->element()->screenRect();
        const long long f = run.engine->frameIndex();
        const std::string at = ", \"x\": " + std::to_string(r.x + r.width / 2) +
                               ", \"y\": " + std::to_string(r.y + r.height / 2) + ", \"button\": 0}\n";
        // The pointer moves onto the page one frame before the wheel turns, since the wheel acts
        // on the page under the pointer.
        auto parsed = platform::parseInputScript("{\"frame\": " + std::to_string(f) + ", \"type\": \"mouse_move\"" +
                                                 at + "{\"frame\": " + std::to_string(f + 1) +
                                                 ", \"type\": \"wheel\", \"delta\": -1}\n");
        ASSERT_TRUE(parsed) << parsed.message();
        run.engine->setScript(std::move(*parsed));
        run.frames(3);
    }
    // A delta of -1 goes forward by one full page of rows.
    EXPECT_EQ(brush->page, brush->pageSize * brush->pageWidth);
    // Escape closes a page.
    run.key("escape");
    EXPECT_EQ(run.scene().find("Image_ui_list_button"), nullptr);
}

TEST(SettingsPages, ATapOnARowOrItsStepButtonActs) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    // Right after another command: a row's tap passes the cool-down.
    ASSERT_TRUE(run.open("light_ui"));
    run.frames(60);
    ui_group* paper = run.row("paperScale");
    ASSERT_TRUE(paper && paper->element());
    const float before = paper->m_value;
    // The child element has the same name as the step command it sends.
    platform::Element* plus = paper->element()->findChild("right");
    ASSERT_TRUE(plus);
    run.click(*plus);
    EXPECT_NEAR(paper->m_value, before + 0.01f, 1e-5f);
    ui_group* automatic = run.row("auto light");
    ASSERT_TRUE(automatic && automatic->element());
    const int light = run.canvas->m_sysInfo.light_auto;
    // Sets a cool-down as a recent command would leave it; the tap must act all the same.
    run.canvas->m_button_t = 150;
    run.click(*automatic->element());
    // The setting is 0 or 1, so 1 - light is the other state.
    EXPECT_EQ(run.canvas->m_sysInfo.light_auto, 1 - light);
}

TEST(SettingsPages, AHoveredRowBrightensAndNamesItselfAfterAMoment) {
    // Set before the scene starts, so that the labels are English from the first frame.
    platform::setLanguageOverride(platform::Language::English);
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    draw_ui* page = run.open("sys");
    ASSERT_TRUE(page);
    run.frames(2);
    ui_group* engineRow = run.row("Engine");
    ASSERT_TRUE(engineRow && engineRow->m_button);
    // Read before the pointer reaches the row, for comparison with the hovered alpha.
    const float idle = engineRow->m_button->color().a;
    const platform::Rect r = engineRow->element()->screenRect();
    auto parsed = platform::parseInputScript("{\"frame\": " + std::to_string(run.engine->frameIndex()) +
                                             ", \"type\": \"mouse_move\", \"x\": " + std::to_string(r.x + 20) +
                                             ", \"y\": " + std::to_string(r.y + 20) + ", \"button\": 0}\n");
    ASSERT_TRUE(parsed) << parsed.message();
    run.engine->setScript(std::move(*parsed));
    run.frames(3);
    EXPECT_GT(engineRow->m_button->color().a, idle);
    auto* tooltip = dynamic_cast<platform::Element*>(page->element()->findChild("tooltip"));
    // Three frames in it is too early for the tooltip. It may be missing or merely hidden, and
    // either passes.
    EXPECT_TRUE(!tooltip || !tooltip->activeSelf());
    run.frames(40);
    // Looked up again, because the element may not have existed at the first search.
    tooltip = page->element()->findChild("tooltip");
    ASSERT_TRUE(tooltip);
    EXPECT_TRUE(tooltip->activeSelf());
    auto* text = dynamic_cast<platform::TextElement*>(tooltip->findChild("text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Engine");
    platform::setLanguageOverride(std::nullopt);
}

TEST(SettingsPages, TheNewSheetDialogMakesTheTypedSizeOnEnterAndClosesOnEscape) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    bufferTemp& c = *run.canvas;
    ASSERT_TRUE(c.m_ui);
    ASSERT_TRUE(run.open("sys"));
    // open("sys") has just issued a command, so the cool-down is cleared once more.
    c.m_button_t = 0;
    c.onButton("newCanvas");
    run.frames(2);
    EXPECT_TRUE(c.m_ui->activeSelf());
    // Opening the dialog also closes the system menu.
    EXPECT_EQ(run.scene().find("ui_system_show"), nullptr);
    platform::Overlay& overlay = run.engine->overlay();
    auto* width = dynamic_cast<platform::TextFieldElement*>(overlay.find("paper_width_ui"));
    auto* height = dynamic_cast<platform::TextFieldElement*>(overlay.find("paper_height_ui"));
    ASSERT_TRUE(width && height);
    // 640 by 400 is half of the 1280 by 800 screen that SettingsRun asks for by default.
    EXPECT_EQ(width->text(), "640");
    EXPECT_EQ(height->text(), "400");
    EXPECT_TRUE(width->activeInHierarchy());
    width->setText("1200");
    height->setText("900");
    run.key("enter");
    EXPECT_EQ(c.m_width, 1200);
    EXPECT_EQ(c.m_height, 900);
    EXPECT_FALSE(c.m_ui->activeSelf());
    // The field goes out of sight with the dialog that holds it, so the check looks at the
    // hierarchy.
    EXPECT_FALSE(width->activeInHierarchy());

    c.m_button_t = 0;
    c.onButton("newCanvas");
    run.frames(2);
    ASSERT_TRUE(c.m_ui->activeSelf());
    width->setText("300");
    run.key("escape");
    EXPECT_FALSE(c.m_ui->activeSelf());
    // The typed 300 is dropped: Escape closes the dialog and the sheet keeps the 1200 made by
    // Enter.
    EXPECT_EQ(c.m_width, 1200);
}

TEST(SettingsPages, WebShowsTheProgramsOwnPage) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    run.canvas->m_button_t = 0;
    run.canvas->onButton("web");
    run.frames(1);
    // The page exists twice under one name, as a scene object and as an overlay element, and both
    // are checked.
    ASSERT_TRUE(run.scene().find("webNote"));
    platform::Element* page = run.engine->overlay().find("webNote");
    ASSERT_TRUE(page);
    run.key("escape");
    EXPECT_EQ(run.scene().find("webNote"), nullptr);
}

}  // namespace
}  // namespace gesso

namespace gesso {
namespace {

TEST(SettingsPages, BracketsStepTheBrushSizeWithinItsRange) {
    struct Case {
        int size;
        bool larger;
        float largest;
        int expected;
    };
    // The step is a tenth of the size but at least 1: 100 goes to 110 or 90, and 5 to 6 or 4. The
    // result is held between 1 and the largest size, so 1 stays 1 and 395, which would pass 434,
    // stops at 400.
    for (const Case& k : {Case{100, true, 400, 110}, Case{100, false, 400, 90}, Case{5, true, 400, 6},
                          Case{5, false, 400, 4}, Case{1, false, 400, 1}, Case{395, true, 400, 400}}) {
        EXPECT_EQ(DesktopKeys::steppedSize(k.size, k.larger, k.largest), k.expected) << k.size << " " << k.larger;
    }
}

// Undo and redo from the keyboard as on the desktop: Ctrl+Z undoes, Ctrl+Shift+Z redoes.
TEST(SettingsPages, CtrlZUndoesAndCtrlShiftZRedoes) {
    SettingsRun run;
    ASSERT_TRUE(run.ok()) << run.error;
    run.canvas->m_button_t = 0;
    // Adding a layer gives the history one step to undo, and layer_index shows which side of it
    // the canvas is on.
    run.canvas->onButton("add_layer");
    run.frames(2);
    ASSERT_EQ(run.canvas->layer_index, 1);
    // Wraps the run's chord and clears the cool-down first, so that a chord isn't swallowed
    // because the one before it has just acted.
    auto chord = [&](std::initializer_list<std::string> keys) {
        run.canvas->m_button_t = 0;
        run.chord(keys);
    };
    chord({"left_ctrl", "z"});
    EXPECT_EQ(run.canvas->layer_index, 0) << "Ctrl+Z";
    chord({"left_ctrl", "left_shift", "z"});
    EXPECT_EQ(run.canvas->layer_index, 1) << "Ctrl+Shift+Z";
    chord({"left_ctrl", "left_shift", "z"});
    EXPECT_EQ(run.canvas->layer_index, 1) << "redo at the newest step changes nothing";
}

}  // namespace
}  // namespace gesso
