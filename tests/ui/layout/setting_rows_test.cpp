// The settings rows take their texts from the state at every layout of the screen: a mode's
// caption by its value (a value outside the list leaves the text), the level, the light's angles,
// the paint preset's name, the input type, and the fixed captions, in the interface language.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/scene/scene.h"
#include "platform/system/system_language.h"
#include "tests/ui/layout/screen_fixture.h"
#include "ui/layout/setting_rows.h"

namespace {

using testing_support::PaintingScreenRun;

// A row as the settings pages make it, which keeps what it was told.
class RecordingRow : public gesso::SettingRow {
public:
    std::string mainText = "unchanged", buttonText = "unchanged";
    void setMainText(const std::string& text) override { mainText = text; }
    void setButtonText(const std::string& text) override { buttonText = text; }
};

RecordingRow& addRow(PaintingScreenRun& run, const std::string& name) {
    return run.scene().create(name).addComponent<RecordingRow>();
}

TEST(SettingRows, EachRowShowsItsStateAfterTheLayout) {
    PaintingScreenRun run(1280, 800, 96);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::bufferTemp& c = run.canvas();
    platform::setLanguageOverride(platform::Language::English);
    struct Case {
        const char* row;
        const char* main;
        const char* button;
    };
    c.m_info.m_renderType = 1;
    c.m_info.m_blendType = 2;
    c.m_info.reset_color = 1;
    c.m_info.m_paintType = 6;
    c.m_info.m_grainType = 1;
    c.m_info._paintType = 2;
    c.m_info.m_grainPressureType = 4;
    c.gpu_draw = 1;
    c.m_sysInfo.m_mapLevel = 2;
    c.m_sysInfo.light_auto = 1;
    c.m_sysInfo.manualToolsType = 4;
    c.m_paper_mat = c.m_map_material_a;
    // A texture without a name shows what its button chooses; a named one its name.
    c.m_info.m_shapeName.clear();
    c.m_info.m_grainName = "fine_tooth";
    run.scene().find("light")->transform().setEulerAngles({30.4f, -12.6f, 0});
    const Case cases[] = {
        {"render", "Thick", "unchanged"},
        {"blendType", "Hard Tail", "unchanged"},
        {"resetColor_button", "Pen Washing", "unchanged"},
        {"type", "Basic Model", "unchanged"},
        {"grainType", "Tile", "unchanged"},
        {"_paintType", "Overlap", "unchanged"},
        {"m_grainPressureType", "Dynamics4", "unchanged"},
        {"Engine", "New", "unchanged"},
        {"size_button", "Level2", "unchanged"},
        {"auto light", "Dynamic", "unchanged"},
        {"paper_button", "Rich", "unchanged"},
        {"light_button", "灯光角度 x30", "unchanged"},
        {"light_button_y", "灯光角度 y-13", "unchanged"},
        {"drawToolsType", "Touch", "unchanged"},
        {"shape_button", "unchanged", "Basic Model"},
        {"grain_button", "unchanged", "fine_tooth"},
        {"exit", "Exit", "unchanged"},
        {"save as", "Save as", "unchanged"},
    };
    for (const Case& k : cases) addRow(run, k.row);
    c.relist_ui();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        const auto* row = run.scene().find(k.row)->getComponent<RecordingRow>();
        EXPECT_EQ(row->mainText, k.main);
        EXPECT_EQ(row->buttonText, k.button);
    }
    platform::setLanguageOverride(std::nullopt);
}

TEST(SettingRows, AValueOutsideTheListLeavesTheTextAndTheTextsFollowTheLanguage) {
    PaintingScreenRun run(1280, 800, 96);
    if (!run.ok()) GTEST_SKIP() << run.error();
    gesso::bufferTemp& c = run.canvas();
    RecordingRow& render = addRow(run, "render");
    RecordingRow& exit = addRow(run, "exit");
    RecordingRow& tools = addRow(run, "drawToolsType");
    c.m_info.m_renderType = 7;
    c.m_sysInfo.manualToolsType = 0;
    c.m_drawToolsType = 3;
    platform::setLanguageOverride(platform::Language::ChineseSimplified);
    c.relist_ui();
    EXPECT_EQ(render.mainText, "unchanged");
    EXPECT_EQ(exit.mainText, "退出");
    platform::setLanguageOverride(platform::Language::English);
    c.relist_ui();
    EXPECT_EQ(exit.mainText, "Exit");
    EXPECT_EQ(tools.mainText, "Auto3");
    c.m_sysInfo.manualToolsType = 9;
    tools.mainText = "kept";
    c.relist_ui();
    EXPECT_EQ(tools.mainText, "kept");
    EXPECT_FALSE(gesso::settingRowText(c, "no such row").has_value());
    platform::setLanguageOverride(std::nullopt);
}

}  // namespace
