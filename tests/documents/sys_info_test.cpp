/*
 * Checks the settings record in memory, without touching a file: the keys and number kinds it is
 * written with, the values a version change or a reset command puts in, and how gaps are filled.
 * upgradeSettingsVersion acts when ver_string is not the current one, then stamps it, so a second
 * call does nothing. completeLoadedSettings fills empty paths, and rememberToolPreset stores a
 * preset path for one tool. Whole records are compared through their JSON text, which covers each
 * written field at once.
 */
#include "documents/sys_info.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/records/json_record.h"

namespace gesso {
namespace {

TEST(SysInfoJson, WritesEveryKeyInOrderWithItsKind) {
    // i int, f float, s string: older and newer installations read the same file.
    const std::vector<std::pair<std::string, char>> expected = {
        {"m_filePath", 's'},
        {"m_drawPath", 's'},
        {"m_eraserPath", 's'},
        {"m_daubPath", 's'},
        {"m_smoothess", 'f'},
        {"_metallic", 'f'},
        {"_ambient_occlusion", 'f'},
        {"_paper_grain_scale", 'f'},
        {"_map_scale", 'f'},
        {"_map_ambient", 'f'},
        {"m_paper_scale", 'f'},
        {"m_mapLevel", 'i'},
        {"ui_scale", 'f'},
        {"paper_type", 'i'},
        {"light_x", 'f'},
        {"light_y", 'f'},
        {"light_auto", 'i'},
        {"pressure_scale", 'f'},
        {"pressure_start", 'f'},
        {"workPath", 's'},
        {"toolsType", 'i'},
        {"manualToolsType", 'i'},
        {"ver_string", 's'},
        {"draw_system", 'i'},
        {"historyMegabytes", 'i'},
        {"window_x", 'i'},
        {"window_y", 'i'},
        {"window_width", 'i'},
        {"window_height", 'i'},
        {"window_full_screen", 'i'},
    };
    std::vector<std::pair<std::string, char>> written;
    const platform::OrderedJson json = platform::toJsonValue(SysInfo{});
    for (const auto& [key, value] : json.items()) {
        // The integer test and the float test exclude each other in the JSON library, so a float
        // field must be stored as 0.0 and not as 0 to count as 'f'. An unexpected kind becomes '?'
        // and fails the comparison at the end.
        char kind = value.is_number_integer() ? 'i' : value.is_number_float() ? 'f' : value.is_string() ? 's' : '?';
        written.emplace_back(key, kind);
        if (kind == 's')
            EXPECT_EQ(value, "") << key;
        else
            EXPECT_EQ(value.get<double>(), 0.0) << key;  // a fresh record is all zero and empty
    }
    EXPECT_EQ(written, expected);
}

TEST(SysInfo, VersionResetKeepsPathsAndInputType) {
    // Of the values checked, only _metallic depends on the canvas type: 0.5 for type 2 and 0 for
    // type 0.
    for (int canvasType : {0, 2}) {
        SysInfo info;
        info.m_filePath = "a.img";
        info.m_drawPath = "draw.json";
        info.m_eraserPath = "erase.json";
        info.m_daubPath = "daub.json";
        info.workPath = "/art/";
        info.manualToolsType = 4;
        info.paper_type = 1;
        info.m_smoothess = 0.2f;
        info.light_x = 20;
        info.light_auto = 1;
        info.m_mapLevel = 3;
        info.pressure_scale = 5;
        info.pressure_start = 0.4f;
        info.ver_string = "0860";
        ASSERT_TRUE(upgradeSettingsVersion(info, canvasType));

        // Fields not set here are expected at zero. light_auto 1, m_mapLevel 3 and pressure_start
        // 0.4 from above must therefore be cleared by the reset.
        SysInfo expected;
        expected.m_filePath = "a.img";
        expected.m_drawPath = "draw.json";
        expected.m_eraserPath = "erase.json";
        expected.m_daubPath = "daub.json";
        expected.workPath = "/art/";
        expected.manualToolsType = 4;
        expected.paper_type = 1;  // the paper material chosen is not a reset value
        expected.m_smoothess = 1.0f;
        expected._metallic = canvasType == 2 ? 0.5f : 0.0f;
        expected._ambient_occlusion = 1.0f;
        expected._paper_grain_scale = 0.2f;
        expected._map_scale = 0.6f;
        expected._map_ambient = 0.6f;
        expected.light_x = 0.68f;
        expected.light_y = 0.5f;
        expected.pressure_scale = 1.0f;
        expected.ver_string = "0877";
        EXPECT_EQ(platform::toJson(info), platform::toJson(expected)) << canvasType;

        EXPECT_FALSE(upgradeSettingsVersion(info, canvasType));  // current now: nothing changes again
        EXPECT_EQ(platform::toJson(info), platform::toJson(expected));
    }
}

TEST(SysInfo, OnlyTheCurrentVersionEscapesTheReset) {
    // The version is compared as exact text, not as a number or an order: 877 without its zero, a
    // trailing space and the later 0878 all cause a reset.
    for (const char* version : {"", "0876", "877", "0877 ", "0878"}) {
        SysInfo info;
        info.ver_string = version;
        EXPECT_TRUE(upgradeSettingsVersion(info, 0)) << '"' << version << '"';
        EXPECT_EQ(info.ver_string, "0877");
        EXPECT_EQ(info._map_scale, 0.6f);
    }
    SysInfo current;
    current.ver_string = "0877";
    current._map_scale = 0.33f;
    EXPECT_FALSE(upgradeSettingsVersion(current, 0));
    EXPECT_EQ(current._map_scale, 0.33f);
}

TEST(SysInfo, ResetCommandAlsoResetsTheInputType) {
    SysInfo info;
    info.manualToolsType = 5;
    info.m_drawPath = "kept.json";
    // Unlike upgradeSettingsVersion, which kept manualToolsType at 4 above, this clears it. The
    // paint preset's path survives both.
    applyResetValues(info, 0);
    EXPECT_EQ(info.manualToolsType, 0);
    EXPECT_EQ(info.m_drawPath, "kept.json");
    EXPECT_EQ(info.ver_string, "");  // the command leaves the version to start-up
}

TEST(SysInfo, CompletingFillsTheWorkFolderAndTheToolPresets) {
    SysInfo info;
    info.m_drawPath = "draw.json";
    info.m_eraserPath = "erase.json";
    completeLoadedSettings(info, "/data/");
    EXPECT_EQ(info.workPath, "/data/");
    // The empty smudge preset takes the paint tool's path; the eraser's was set and stays.
    EXPECT_EQ(info.m_daubPath, "draw.json");
    EXPECT_EQ(info.m_eraserPath, "erase.json");
    info.workPath = "/art/";
    completeLoadedSettings(info, "/data/");
    EXPECT_EQ(info.workPath, "/art/");
}

TEST(SysInfo, PresetsAreRememberedPerTool) {
    // Pairs each slot with a pointer to the member it should write, so info.*member reads the
    // right field for the case in hand.
    const std::vector<std::pair<ToolPresetSlot, std::string SysInfo::*>> cases = {
        {ToolPresetSlot::Paint, &SysInfo::m_drawPath},
        {ToolPresetSlot::Smudge, &SysInfo::m_daubPath},
        {ToolPresetSlot::Eraser, &SysInfo::m_eraserPath},
    };
    for (const auto& [slot, member] : cases) {
        SysInfo info;
        rememberToolPreset(info, slot, "new.json");
        EXPECT_EQ(info.*member, "new.json");
        // Each comparison counts as 0 or 1, so the sum is the number of fields that hold the new
        // path.
        int remembered =
            (info.m_drawPath == "new.json") + (info.m_daubPath == "new.json") + (info.m_eraserPath == "new.json");
        EXPECT_EQ(remembered, 1);  // the other tools keep their presets
    }
    SysInfo info;
    rememberToolPreset(info, ToolPresetSlot::None, "new.json");
    EXPECT_EQ(platform::toJson(info), platform::toJson(SysInfo{}));
}

}  // namespace
}  // namespace gesso
