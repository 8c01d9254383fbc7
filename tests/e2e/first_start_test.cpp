/*
 * Runs the real program headless for five frames on a temporary data folder, then reads back the
 * systemInfo.json it leaves there. A test first puts the folder in a starting state (absent, or
 * holding an older, partial or broken settings file), then runs the program and compares the
 * rewritten file with expected values. Nothing is shared between tests except the list of expected
 * keys, since each has its own folder. The exit code is asserted before the settings are read, so
 * a failed run shows its output instead of a confusing mismatch.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::gessoExecutable;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

// The vector is taken by value, so the common options can be put in front of the test's own. Both
// folders lie under the test's directory, which keeps a run away from the user's real settings.
testing_support::ProgramRun runGesso(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--data-dir", dir.file("data"), "--cache-dir", dir.file("cache")});
    return runProgram(gessoExecutable(), args);
}

// With exceptions turned off, text that is not JSON gives a discarded value, for which is_object()
// is false. The ordered type keeps the keys in the order of the file.
nlohmann::ordered_json readSettings(const TempDir& dir) {
    std::string text = testing_support::readFileBytes(dir.path() / "data" / "systemInfo.json");
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

// Order and spelling both count: the first test compares this list as a whole, so a key added,
// dropped, renamed or moved in the written file fails it.
const std::vector<std::string> kSettingsKeys = {
    "m_filePath",    "m_drawPath",         "m_eraserPath",       "m_daubPath",     "m_smoothess",
    "_metallic",     "_ambient_occlusion", "_paper_grain_scale", "_map_scale",     "_map_ambient",
    "m_paper_scale", "m_mapLevel",         "ui_scale",           "paper_type",     "light_x",
    "light_y",       "light_auto",         "pressure_scale",     "pressure_start", "workPath",
    "toolsType",     "manualToolsType",    "ver_string",         "draw_system",    "historyMegabytes",
    "window_x",      "window_y",           "window_width",       "window_height",  "window_full_screen"};

}  // namespace

TEST(FirstStart, WritesTheSettingsAndMakesTheFolders) {
    TempDir dir;
    auto run = runGesso(dir, {"--frames", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::ordered_json settings = readSettings(dir);
    // Looking up a key in a discarded value throws, so this has to hold before the lookups below.
    ASSERT_TRUE(settings.is_object()) << run.output;
    std::vector<std::string> keys;
    for (auto it = settings.begin(); it != settings.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, kSettingsKeys);
    EXPECT_EQ(settings["ver_string"], "0877");
    EXPECT_FLOAT_EQ(settings["m_smoothess"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(settings["_ambient_occlusion"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(settings["_paper_grain_scale"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(settings["_map_scale"].get<float>(), 0.6f);
    EXPECT_FLOAT_EQ(settings["_map_ambient"].get<float>(), 0.6f);
    EXPECT_FLOAT_EQ(settings["light_x"].get<float>(), 0.68f);
    EXPECT_FLOAT_EQ(settings["light_y"].get<float>(), 0.5f);
    EXPECT_EQ(settings["workPath"], dir.file("data") + "/");
    for (const char* folder : {"data/lib", "data/image"})
        EXPECT_TRUE(platform::folderExists(dir.file(folder))) << folder;
    // On Linux no bundle is loaded, and the log says which platform ran.
    EXPECT_NE(run.output.find("Not running on Android: Linux"), std::string::npos) << run.output;
}

TEST(FirstStart, AnOlderVersionResetsPaperAndLightButKeepsPathsAndInputType) {
    TempDir dir;
    ASSERT_TRUE(platform::createFolder(dir.file("data")));
    // The values differ from the defaults, so a reset can be told from a kept value: _map_scale
    // must go from 0.9 to 0.6 and light_x from 12.0 to 0.68, while manualToolsType stays 4.
    testing_support::writeFileBytes(dir.path() / "data" / "systemInfo.json",
                                    R"({"ver_string": "0870", "m_eraserPath": "data:eraser", "m_daubPath": "data:blend",
                                        "manualToolsType": 4, "_map_scale": 0.9, "light_x": 12.0, "m_smoothess": 0.1,
                                        "workPath": "/somewhere/else/"})");
    auto run = runGesso(dir, {"--frames", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::ordered_json settings = readSettings(dir);
    EXPECT_EQ(settings["ver_string"], "0877");
    EXPECT_FLOAT_EQ(settings["_map_scale"].get<float>(), 0.6f);
    EXPECT_FLOAT_EQ(settings["light_x"].get<float>(), 0.68f);
    EXPECT_FLOAT_EQ(settings["m_smoothess"].get<float>(), 1.0f);
    EXPECT_EQ(settings["manualToolsType"], 4);
    EXPECT_EQ(settings["m_eraserPath"], "data:eraser");
    EXPECT_EQ(settings["m_daubPath"], "data:blend");
    EXPECT_EQ(settings["workPath"], "/somewhere/else/");
}

TEST(FirstStart, AFileWithSomeKeysGivesFreshValuesForTheOthers) {
    TempDir dir;
    ASSERT_TRUE(platform::createFolder(dir.file("data")));
    // The version is the current one, so no reset hides the result: 3.5 must survive, though a
    // first start would write 0.5.
    testing_support::writeFileBytes(dir.path() / "data" / "systemInfo.json",
                                    R"({"ver_string": "0877", "light_y": 3.5, "m_drawPath": ""})");
    auto run = runGesso(dir, {"--frames", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::ordered_json settings = readSettings(dir);
    EXPECT_FLOAT_EQ(settings["light_y"].get<float>(), 3.5f);
    // Absent floats are those of a fresh record, not the start-up values.
    EXPECT_FLOAT_EQ(settings["_map_scale"].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(settings["light_x"].get<float>(), 0.0f);
    // Unlike the floats, an absent workPath is filled in with the data folder and its closing
    // slash.
    EXPECT_EQ(settings["workPath"], dir.file("data") + "/");
}

TEST(FirstStart, ABrokenSettingsFileIsKeptAsideNotOverwritten) {
    TempDir dir;
    ASSERT_TRUE(platform::createFolder(dir.file("data")));
    // Cut off after a colon, this cannot be parsed, although the version before it is the current
    // one.
    const std::string broken = "{\"ver_string\": \"0877\", \"light_x\": ";
    testing_support::writeFileBytes(dir.path() / "data" / "systemInfo.json", broken);
    auto run = runGesso(dir, {"--frames", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The copy must match byte for byte, so that the user's settings can still be recovered by
    // hand.
    EXPECT_EQ(testing_support::readFileBytes(dir.path() / "data" / "systemInfo.json.bad"), broken);
    nlohmann::ordered_json settings = readSettings(dir);
    ASSERT_TRUE(settings.is_object());
    EXPECT_EQ(settings["ver_string"], "0877");
}
