/*
 * Checks how brush presets are numbered, saved, loaded and looked up in a package. The fixture
 * points the program's data folder at a temporary directory, so the numbering tests begin with no
 * saved presets and their writes stay out of real user data. Loading tests start from a current
 * brush, apply a preset from a file, a string or a package, and check which values come from the
 * preset and which survive. Records are compared through their JSON, which covers the serialized
 * fields at once.
 */
#include "brushes/brush_preset_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/app_folders.h"
#include "platform/files/bytes.h"
#include "platform/records/json_record.h"
#include "platform/resources/asset_package.h"
#include "tests/support/temp_dir.h"

namespace gesso {
namespace {

std::string fixture(const std::string& name) { return std::string(GESSO_TEST_SOURCE_DIR) + "/brushes/data/" + name; }

class BrushPresetFileTest : public ::testing::Test {
protected:
    // The temporary directory is a member and so already exists here. The path must be set before
    // a test asks for a preset prefix, which is built from it.
    void SetUp() override { platform::setPersistentDataPath(m_dir.path().string()); }
    void TearDown() override { platform::setPersistentDataPath(""); }

    std::string drawFolder() const { return m_dir.file("draw"); }
    // Occupies the numbers from first to last, both included, creating the folder when needed. The
    // files hold an empty object because the numbering is tested on their presence.
    void takeNumbers(int from, int to) {
        std::filesystem::create_directories(drawFolder());
        for (int k = from; k <= to; ++k)
            testing_support::writeFileBytes(drawFolder() + "/draw" + std::to_string(k) + ".json", "{}");
    }

    testing_support::TempDir m_dir;
};

TEST_F(BrushPresetFileTest, NumberingTakesTheFirstFreeNumberUpToTheCap) {
    const std::string prefix = brushPresetPrefix(BrushPresetPlace::UserData);
    EXPECT_EQ(prefix, m_dir.file("draw") + "/draw");
    EXPECT_EQ(nextBrushPresetNumber(prefix), 0);  // not even the folder exists yet
    takeNumbers(0, 3);
    EXPECT_EQ(nextBrushPresetNumber(prefix), 4);
    takeNumbers(5, 5);
    // With 0 to 3 and 5 taken, the gap at 4 is still the answer: the numbering looks for the first
    // free number, not one past the highest.
    EXPECT_EQ(nextBrushPresetNumber(prefix), 4);
    takeNumbers(4, 699);
    // Numbers 0 to 699 are now taken, so 700 is both the next free number and the cap.
    EXPECT_EQ(nextBrushPresetNumber(prefix), 700);
    takeNumbers(700, 700);
    EXPECT_EQ(nextBrushPresetNumber(prefix), 700);  // at the cap the last file is written again
}

TEST_F(BrushPresetFileTest, SavingMakesTheFolderAndOverwritesAtTheCap) {
    data_info brush;
    // A value set away from the fresh record's, so that the round trip below cannot pass by
    // returning a default brush.
    brush.m_grainName = "weave";
    platform::Result<std::string> first = saveNewBrushPreset(brush, BrushPresetPlace::UserData);
    ASSERT_TRUE(first) << first.message();
    EXPECT_EQ(*first, m_dir.file("draw") + "/draw0.json");
    platform::Result<data_info> read = parseBrushPreset(testing_support::readFileBytes(*first));
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(platform::toJson(*read), platform::toJson(brush));

    // The first save already took 0, so filling 1 to 699 leaves 700 as the only number left.
    takeNumbers(1, 699);
    brush.m_grainName = "first at the cap";
    ASSERT_EQ(*saveNewBrushPreset(brush, BrushPresetPlace::UserData), drawFolder() + "/draw700.json");
    brush.m_grainName = "second at the cap";
    // The save above has just taken 700, so this one finds nothing free and replaces that file.
    // The different grain names show which save it holds.
    ASSERT_EQ(*saveNewBrushPreset(brush, BrushPresetPlace::UserData), drawFolder() + "/draw700.json");
    EXPECT_EQ(parseBrushPreset(testing_support::readFileBytes(drawFolder() + "/draw700.json"))->m_grainName,
              "second at the cap");
}

TEST_F(BrushPresetFileTest, LoadingReplacesTheBrushButKeepsSizeAndTool) {
    data_info current;
    // The fields cover three outcomes: size and tool are kept from this brush, the draw width is
    // replaced by the file's 0.7, and the grain zoom and paint name fall back to a fresh record's
    // values.
    current.size = 57;
    current.m_toolsType = kEraserTool;
    current.m_drawWidth = 0.2f;
    current.m_grainZoom = 0.9f;
    current.m_paintName = "old";
    // No package is needed for a plain file path, so null is passed.
    platform::Result<LoadedBrush> loaded = loadBrushPreset(current, fixture("partial-preset.json"), nullptr);
    ASSERT_TRUE(loaded) << loaded.message();
    data_info expected;  // keys absent from the file are a fresh record's, not the old brush's
    expected.m_paintType = 2;
    expected.m_drawWidth = 0.7f;
    expected.m_grainName = "canvas-weave";
    expected.size = 57;
    expected.m_toolsType = kEraserTool;
    EXPECT_EQ(platform::toJson(loaded->info), platform::toJson(expected));
    EXPECT_EQ(loaded->slot, ToolPresetSlot::Eraser);  // the tool that stays active decides
}

TEST_F(BrushPresetFileTest, TheActiveToolChoosesWhereThePresetIsRemembered) {
    const std::vector<std::pair<int, ToolPresetSlot>> cases = {{kPaintTool, ToolPresetSlot::Paint},
                                                               {kSmudgeTool, ToolPresetSlot::Smudge},
                                                               {kEraserTool, ToolPresetSlot::Eraser},
                                                               {1, ToolPresetSlot::None}};
    for (const auto& [tool, slot] : cases) {
        data_info current;
        current.m_toolsType = tool;
        // The preset names tool 3 in every case, yet both the slot and the resulting tool must
        // follow the current brush.
        platform::Result<LoadedBrush> loaded = brushFromPreset(current, R"({"m_toolsType": 3})");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->slot, slot) << tool;
        EXPECT_EQ(loaded->info.m_toolsType, tool);
    }
}

TEST_F(BrushPresetFileTest, UnusablePresetsFailWithTheReasonLogged) {
    // The last path is a built-in one, which fails here because no package is passed. The others
    // cover a missing file and contents that cannot be used as a preset.
    const std::vector<std::string> paths = {fixture("no-such-preset.json"),
                                            fixture("empty-preset.json"),
                                            fixture("truncated-preset.json"),
                                            fixture("array-preset.json"),
                                            fixture("not-json-preset.json"),
                                            fixture("number-beyond-double-preset.json"),
                                            "data:draw0"};
    data_info current;
    current.size = 31;
    for (const std::string& path : paths) {
        ::testing::internal::CaptureStderr();
        platform::Result<LoadedBrush> loaded = loadBrushPreset(current, path, nullptr);
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded) << path;
        // The log must name the path, so that a user with many presets can tell which one failed.
        EXPECT_NE(log.find(path), std::string::npos) << log;
    }
}

TEST_F(BrushPresetFileTest, BuiltInPresetsComeFromTheBrushPackage) {
    platform::AssetPackage package;
    ASSERT_TRUE(package.add("draw0", platform::AssetKind::Text, platform::bytesOf(R"({"m_paintType": 5})")));
    // Stored under a valid name but as an image, to show that a lookup goes by kind as well as by
    // name.
    ASSERT_TRUE(package.add("draw1", platform::AssetKind::Image, platform::bytesOf("not a text entry")));
    data_info current;
    platform::Result<LoadedBrush> loaded = loadBrushPreset(current, std::string(kDefaultPaintBrushPath), &package);
    ASSERT_TRUE(loaded) << loaded.message();
    // The value 5 appears only in the draw0 entry above, so this proves the default path led to
    // that entry.
    EXPECT_EQ(loaded->info.m_paintType, 5);
    // Draw1 exists with the wrong kind and draw9 does not exist at all; both must fail and not
    // yield a default brush.
    EXPECT_FALSE(loadBrushPreset(current, "data:draw1", &package));
    EXPECT_FALSE(loadBrushPreset(current, "data:draw9", &package));
    // A file path is still a file when a package is loaded.
    EXPECT_TRUE(loadBrushPreset(current, fixture("partial-preset.json"), &package));

    EXPECT_TRUE(isBuiltInPresetPath("data:draw0"));
    // A file may share its name with a built-in preset. The leading "data:" decides, and the bare
    // word without the colon does not count.
    EXPECT_FALSE(isBuiltInPresetPath("/home/u/draw/draw0.json"));
    EXPECT_FALSE(isBuiltInPresetPath("data"));
}

}  // namespace
}  // namespace gesso
