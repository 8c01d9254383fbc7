/*
 * Checks loading and saving of the settings file against real files in a temporary folder.
 * loadSystemInfo is given a record of defaults and returns a record with an outcome: Missing and
 * Broken hand back the defaults, while Read gives the file's values. A loaded record is then
 * completed, upgraded to the current version and saved, in that order. The settings path comes
 * from the process-wide persistent data path, so the fixture points this at its folder before each
 * test and clears it afterwards.
 */
#include "documents/system_info_file.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/app_folders.h"
#include "platform/records/json_record.h"
#include "tests/support/temp_dir.h"

namespace gesso {
namespace {

std::string fixture(const std::string& name) {
    return testing_support::readFileBytes(std::string(GESSO_TEST_SOURCE_DIR) + "/documents/data/" + name);
}

class SystemInfoFileTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setPersistentDataPath(m_dir.path().string()); }
    void TearDown() override { platform::setPersistentDataPath(""); }

    std::string settingsPath() const { return m_dir.file("systemInfo.json"); }
    void installSettings(const std::string& name) { testing_support::writeFileBytes(settingsPath(), fixture(name)); }

    // GoogleTest builds a new fixture object for every test, so each starts with its own folder
    // and without a settings file.
    testing_support::TempDir m_dir;
};

TEST_F(SystemInfoFileTest, FirstStartEndsWithTheResetValuesInTheFile) {
    ASSERT_EQ(settingsFilePath(), settingsPath());
    SystemInfoLoad loaded = loadSystemInfo(startupSystemInfo("/work/"));
    EXPECT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Missing);
    EXPECT_EQ(loaded.record._ambient_occlusion, 0.719f);  // the start-up values
    EXPECT_EQ(loaded.record.workPath, "/work/");

    // Completing and resetting change only this copy; nothing reaches the disk until
    // saveSystemInfo.
    SysInfo info = loaded.record;
    completeLoadedSettings(info, "/work/");
    EXPECT_TRUE(upgradeSettingsVersion(info, 0));  // no version yet
    ASSERT_TRUE(saveSystemInfo(info));

    // The defaults passed here are all zero, so the values below can only have come from the file.
    SystemInfoLoad again = loadSystemInfo(SysInfo{});
    ASSERT_EQ(again.outcome, SystemInfoLoad::Outcome::Read);
    const SysInfo& r = again.record;
    EXPECT_EQ(r.ver_string, "0877");
    EXPECT_EQ(r.m_smoothess, 1.0f);
    EXPECT_EQ(r._ambient_occlusion, 1.0f);
    EXPECT_EQ(r._paper_grain_scale, 0.2f);
    EXPECT_EQ(r._map_scale, 0.6f);
    EXPECT_EQ(r._map_ambient, 0.6f);
    EXPECT_EQ(r.light_x, 0.68f);
    EXPECT_EQ(r.light_y, 0.5f);
    EXPECT_EQ(r.workPath, "/work/");
}

TEST_F(SystemInfoFileTest, SavedFloatsReadBackToTheSameBits) {
    SysInfo info = startupSystemInfo("/w/");
    // 1/3 has no finite decimal form, so the file must hold enough digits to lead back to the same
    // float; 1e-7 tries a very small value.
    info.m_paper_scale = 1.0f / 3.0f;
    info.ui_scale = 1e-7f;
    info.pressure_start = 0.1f + 0.2f;
    info.m_drawPath = "/home/ü/画/draw0.json";
    ASSERT_TRUE(saveSystemInfo(info));
    SystemInfoLoad loaded = loadSystemInfo(SysInfo{});
    ASSERT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Read);
    const SysInfo& r = loaded.record;
    const std::vector<std::pair<float, float>> pairs = {{r.m_paper_scale, info.m_paper_scale},
                                                        {r.ui_scale, info.ui_scale},
                                                        {r.pressure_start, info.pressure_start},
                                                        {r._ambient_occlusion, info._ambient_occlusion}};
    // Comparing the bit patterns is stricter than ==, which takes -0 and 0 as equal.
    for (auto [read, written] : pairs)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(written));
    EXPECT_EQ(platform::toJson(loaded.record), platform::toJson(info));
}

TEST_F(SystemInfoFileTest, AnOlderFileKeepsPathsAndInputTypeButResetsTheLook) {
    installSettings("old-version-settings.json");
    SystemInfoLoad loaded = loadSystemInfo(startupSystemInfo("/work/"));
    ASSERT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Read);
    SysInfo info = loaded.record;
    completeLoadedSettings(info, "/work/");
    // The fixture's version is not the current one, so the look is reset; m_paper_scale is not
    // among the reset values and keeps the file's 1.5.
    ASSERT_TRUE(upgradeSettingsVersion(info, 0));
    EXPECT_EQ(info.m_filePath, "/home/u/.local/share/gesso/lib/image3.img");
    EXPECT_EQ(info.m_drawPath, "/home/u/.local/share/gesso/draw/draw2.json");
    EXPECT_EQ(info.m_eraserPath, "data:draw4");
    EXPECT_EQ(info.m_daubPath, info.m_drawPath);  // was empty: the paint tool's preset
    EXPECT_EQ(info.workPath, "/media/art/");
    EXPECT_EQ(info.manualToolsType, 4);
    EXPECT_EQ(info.paper_type, 1);
    EXPECT_EQ(info.m_paper_scale, 1.5f);
    EXPECT_EQ(info.m_smoothess, 1.0f);
    EXPECT_EQ(info._metallic, 0.0f);
    EXPECT_EQ(info._map_ambient, 0.6f);
    EXPECT_EQ(info.light_x, 0.68f);
    EXPECT_EQ(info.light_auto, 0);
    EXPECT_EQ(info.m_mapLevel, 0);
    EXPECT_EQ(info.pressure_scale, 1.0f);
    EXPECT_EQ(info.ver_string, "0877");
}

TEST_F(SystemInfoFileTest, AbsentKeysAreZeroNotTheStartupValues) {
    installSettings("partial-settings.json");
    SystemInfoLoad loaded = loadSystemInfo(startupSystemInfo("/work/"));
    ASSERT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Read);
    SysInfo info = loaded.record;
    EXPECT_EQ(info.light_x, 3.5f);
    EXPECT_EQ(info.light_y, 0.0f);
    // Start-up would give 0.719 here. Once a file is read, a key it lacks counts as 0 and not as
    // the start-up value; historyMegabytes is an exception, as the test of wrong kinds shows.
    EXPECT_EQ(info._ambient_occlusion, 0.0f);
    EXPECT_EQ(info.pressure_scale, 0.0f);
    EXPECT_EQ(info.workPath, "");
    completeLoadedSettings(info, "/work/");
    EXPECT_EQ(info.workPath, "/work/");
    EXPECT_EQ(info.m_eraserPath, "data:draw3");
    EXPECT_FALSE(upgradeSettingsVersion(info, 0));  // current version: the zeros stay
    EXPECT_EQ(info._map_scale, 0.0f);
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(SystemInfoFileTest, WrongKindsTakeTheStartupValueAndTheRestIsRead) {
    installSettings("wrong-types-settings.json");
    ::testing::internal::CaptureStderr();
    SystemInfoLoad loaded = loadSystemInfo(startupSystemInfo("/work/"));
    // Capture has to end before the first ASSERT that may leave the test. GoogleTest allows one
    // stderr capture at a time, so one left open would break the next test that starts its own.
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Read);
    // As if those keys were not in the file at all: the start-up values, not a fresh record's 0.
    SysInfo expected;
    // _ambient_occlusion is left at 0 here although start-up sets 0.719. Apart from
    // historyMegabytes, the start-up value is for a key whose value is of the wrong kind, such as
    // light_x with 0.68.
    expected.light_y = 0.25f;
    expected.light_x = 0.68f;
    expected.workPath = "/work/";
    expected.pressure_scale = 1.0f;
    expected.historyMegabytes = gesso::kHistoryMegabytesDefault;  // absent: the start-up value
    EXPECT_EQ(platform::toJson(loaded.record), platform::toJson(expected));
    // One line for each of the seven keys.
    EXPECT_EQ(countOf(log, "is not "), 7) << log;
    EXPECT_NE(log.find("\"light_x\" is not a number within range; 0.68 is used"), std::string::npos) << log;
    EXPECT_NE(log.find("\"m_mapLevel\" is not a whole number within range; 0 is used"), std::string::npos) << log;
}

TEST_F(SystemInfoFileTest, IntsOutsideTheirRangeAreCorrectedAndSavedCorrected) {
    installSettings("out-of-range-settings.json");
    ::testing::internal::CaptureStderr();
    SystemInfoLoad loaded = loadSystemInfo(startupSystemInfo("/work/"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Read);
    const SysInfo& info = loaded.record;
    EXPECT_EQ(info.m_smoothess, 0.83f) << "a string where the gloss belongs";
    // Two kinds of correction meet here. A level is moved to the nearest end of its range, so 7
    // becomes 3 further down, while toolsType 99999 becomes 0 and not 5, and historyMegabytes 3
    // becomes 1024 and not 16.
    EXPECT_EQ(info.m_mapLevel, 0) << "the nearest level";
    EXPECT_EQ(info.toolsType, 0);
    EXPECT_EQ(info.manualToolsType, 0);
    EXPECT_EQ(info.paper_type, 0);
    EXPECT_EQ(info.light_auto, 0);
    EXPECT_EQ(info.historyMegabytes, 1024) << "a history budget too small to hold a step";
    EXPECT_EQ(info.light_y, 0.25f) << "the valid keys are read";
    // One warning for each field corrected above: six whole numbers out of range and m_smoothess
    // with its wrong kind.
    EXPECT_EQ(countOf(log, "[warning]"), 7) << log;
    EXPECT_NE(log.find("\"historyMegabytes\" 3 is outside 16..65536; 1024 is used"), std::string::npos) << log;
    EXPECT_NE(log.find("\"toolsType\" 99999 is outside 0..5; 0 is used"), std::string::npos) << log;

    // A level above the range goes to the top one.
    SysInfo high;
    high.m_mapLevel = 7;
    EXPECT_TRUE(correctSettingsRanges(high, SysInfo{}, "test"));
    EXPECT_EQ(high.m_mapLevel, 3);
    // Starts from the start-up record because a zero record would not pass: its historyMegabytes
    // of 0 is outside 16..65536. Level 3 is the top of its range and stays.
    SysInfo fine = startupSystemInfo("/w/");
    fine.m_mapLevel = 3;
    fine.manualToolsType = 5;
    fine.paper_type = 1;
    EXPECT_FALSE(correctSettingsRanges(fine, SysInfo{}, "test"));

    // What is written back is the corrected record.
    ASSERT_TRUE(saveSystemInfo(info));
    SystemInfoLoad again = loadSystemInfo(startupSystemInfo("/work/"));
    EXPECT_EQ(platform::toJson(again.record), platform::toJson(info));
}

TEST_F(SystemInfoFileTest, AnEmptyFileIsLikeNoFile) {
    installSettings("blank-settings.json");
    SystemInfoLoad loaded = loadSystemInfo(startupSystemInfo("/work/"));
    EXPECT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Missing);
    // Missing hands back the passed record whole, so _ambient_occlusion is 0.719 and not the 0 of
    // a file that lacks the key.
    EXPECT_EQ(platform::toJson(loaded.record), platform::toJson(startupSystemInfo("/work/")));
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
    EXPECT_FALSE(std::filesystem::exists(settingsPath() + ".bad"));
    // A file of no bytes at all gives the same outcome as the fixture.
    testing_support::writeFileBytes(settingsPath(), "");
    EXPECT_EQ(loadSystemInfo(SysInfo{}).outcome, SystemInfoLoad::Outcome::Missing);
}

TEST_F(SystemInfoFileTest, ABrokenFileIsMovedAsideAndTheDefaultsStand) {
    for (const char* name :
         {"garbage-settings.json", "truncated-settings.json", "number-beyond-double-settings.json"}) {
        SCOPED_TRACE(name);
        installSettings(name);
        ::testing::internal::CaptureStderr();
        SystemInfoLoad loaded = loadSystemInfo(startupSystemInfo("/work/"));
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Broken);
        EXPECT_EQ(platform::toJson(loaded.record), platform::toJson(startupSystemInfo("/work/")));
        // The broken file is moved, not copied: nothing is left under the settings name, so the
        // same bad text is not met again on the next load.
        EXPECT_FALSE(std::filesystem::exists(settingsPath()));
        EXPECT_EQ(testing_support::readFileBytes(settingsPath() + ".bad"), fixture(name));  // kept as it was
        EXPECT_NE(log.find("systemInfo.json.bad"), std::string::npos) << log;

        // The next save writes a fresh file and leaves the old one alone.
        ASSERT_TRUE(saveSystemInfo(loaded.record));
        EXPECT_EQ(loadSystemInfo(SysInfo{}).outcome, SystemInfoLoad::Outcome::Read);
        EXPECT_EQ(testing_support::readFileBytes(settingsPath() + ".bad"), fixture(name));
        // Clears only the settings file. The .bad file stays for the next round, which must then
        // find it replaced by its own fixture.
        std::filesystem::remove(settingsPath());
    }
}

TEST_F(SystemInfoFileTest, ANumberBeyondADoubleIsNamedAsTheReason) {
    installSettings("number-beyond-double-settings.json");
    ::testing::internal::CaptureStderr();
    SystemInfoLoad loaded = loadSystemInfo(startupSystemInfo("/work/"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded.outcome, SystemInfoLoad::Outcome::Broken);
    // The outcome is the same as for other broken files, so the log has to tell the number apart
    // as the cause.
    EXPECT_NE(log.find("a number is out of range"), std::string::npos) << log;
}

TEST_F(SystemInfoFileTest, AJsonValueOtherThanAnObjectIsBroken) {
    // Each text is valid JSON, but an array, a string and a number have no keys to read, so they
    // are moved aside like garbage.
    for (const char* text : {"[1, 2]", "\"0877\"", "42"}) {
        testing_support::writeFileBytes(settingsPath(), text);
        EXPECT_EQ(loadSystemInfo(SysInfo{}).outcome, SystemInfoLoad::Outcome::Broken) << text;
        EXPECT_EQ(testing_support::readFileBytes(settingsPath() + ".bad"), text);
    }
}

TEST_F(SystemInfoFileTest, AFailedSaveIsReported) {
    // A folder at the target path makes the write fail without relying on file permissions, which
    // a privileged user would pass.
    std::filesystem::create_directory(settingsPath());  // a folder where the file should go
    ::testing::internal::CaptureStderr();
    platform::Status saved = saveSystemInfo(SysInfo{});
    std::string log = ::testing::internal::GetCapturedStderr();
    // The failure must reach both the caller, as a false status, and the log.
    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("not saved"), std::string::npos) << log;
}

}  // namespace
}  // namespace gesso
