/*
 * Pins the text that the lookups return for a list of keys in English and in Chinese. Each case is
 * looked up through getString with the language overridden, then straight from each table, and
 * both ways must agree. A key that a table lacks comes back unchanged, so a case whose text equals
 * its key may be a missing entry as well as a real one. The tables themselves are then checked for
 * repeated keys, empty texts and their size. The language override is shared by the whole process,
 * so the fixture lifts it after each test.
 */
#include "ui/strings/strings.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/system_language.h"
#include "ui/strings/chinese.h"
#include "ui/strings/english.h"

namespace gesso {
namespace {

class StringsTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test can't leave its language to the next.
    void TearDown() override { platform::setLanguageOverride(std::nullopt); }
};

// A key is matched exactly: "Save" and "save" are separate entries, while "Uniform " with a space
// finds nothing and is returned whole.
struct StringCase {
    std::string key;
    std::string english;
    std::string chinese;
};

// Keys whose text differs by table, English keys shown as they stand, ids with no text in one of
// the tables, and keys no table holds.
const std::vector<StringCase> kCases = {
    {"rate_width", "Delicacy", "细腻度"},
    {"Uniform", "Uniform", "均匀"},
    {"type", "type", "type"},
    {"paperScale", "Canvas Scale", "画布纹理缩放"},
    {"_map_scale", "Canvas Scale", "画布缩放"},
    {"pressure_start", "Pressure Base", "基础压感"},
    {"pressure_scale", "Pressure Scale", "压感缩放"},
    {"Tile", "Tile", "Tile"},
    {"save as", "Save as", "另存为"},
    {"Save", "Save", "保存"},
    {"save", "Save", "保存"},
    {"Canvas Type", "Canvas Type", "画布风格"},
    {"_paintType", "Brush Type", "_paintType"},
    {"paperMat_button", "Canvas Type", "paperMat_button"},
    {"light_button", "Light X", "灯光 X"},
    {"auto light", "Dynamic Light", "动态灯光"},
    {"Oil(50%)", "Oil(50%)", "油画颜料(半覆盖)"},
    {"Water Color", "Water Color", "水彩"},
    {"Export to PNG", "Export to PNG", "导出为PNG"},
    {"uniform", "uniform", "uniform"},     // case counts
    {"Uniform ", "Uniform ", "Uniform "},  // spaces count
    {"Saved.", "Saved.", "Saved."},
    {"Discard", "Discard", "丢弃"},
    {"油画颜料(半覆盖)", "油画颜料(半覆盖)", "油画颜料(半覆盖)"},  // a stored Chinese preset id
    {"", "", ""},
};

TEST_F(StringsTest, TextsInBothLanguages) {
    for (const StringCase& c : kCases) {
        platform::setLanguageOverride(platform::Language::English);
        EXPECT_EQ(getString(c.key), c.english) << c.key;
        platform::setLanguageOverride(platform::Language::ChineseSimplified);
        EXPECT_EQ(getString(c.key), c.chinese) << c.key;
        // Asked while the language is still Chinese, which shows that the direct lookups ignore
        // the current language.
        EXPECT_EQ(english::getString(c.key), c.english) << c.key;
        EXPECT_EQ(chinese::getString(c.key), c.chinese) << c.key;
    }
}

TEST_F(StringsTest, OnlySimplifiedChineseSpeaksChinese) {
    const std::vector<std::pair<platform::Language, std::string>> cases = {
        {platform::Language::ChineseSimplified, "细腻度"}, {platform::Language::ChineseTraditional, "Delicacy"},
        {platform::Language::English, "Delicacy"},         {platform::Language::Other, "Delicacy"},
        {platform::Language::ChineseSimplified, "细腻度"},  // asked again at every call
    };
    // The list ends by going back to Simplified Chinese after the others, so a language remembered
    // from an earlier call would fail.
    for (const auto& [language, text] : cases) {
        platform::setLanguageOverride(language);
        EXPECT_EQ(getString("rate_width"), text) << platform::languageName(language);
    }
}

TEST_F(StringsTest, TablesHoldEachKeyOnceAndNoEmptyText) {
    for (auto table : {english::entries(), chinese::entries()}) {
        std::set<std::string_view> keys;
        for (const StringEntry& entry : table) {
            // insert reports false in second when the key is already in the set, which catches a
            // duplicate and names it.
            EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
            EXPECT_FALSE(entry.text.empty()) << entry.key;
        }
    }
    // Exact sizes, so adding or removing an entry means changing the number here as well.
    EXPECT_EQ(english::entries().size(), 75u);
    EXPECT_EQ(chinese::entries().size(), 143u);
}

}  // namespace
}  // namespace gesso
