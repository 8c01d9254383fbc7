/*
 * Pins down the paint records: their JSON keys, the five standard presets in both languages, the
 * values of a newly added paint, and how a brush takes its dilute rate from a chosen paint. The
 * preset list is built once for each language, so the override has to be set before
 * makeStandardPaints is called. Whole records are compared through their JSON text, which covers
 * fields that have no check of their own.
 */
#include "brushes/paint_info.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/records/json_record.h"
#include "platform/system/system_language.h"

namespace gesso {
namespace {

class PaintInfoTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a language set by one test cannot leak into the next
    // in the same process.
    void TearDown() override { platform::setLanguageOverride(std::nullopt); }
};

TEST_F(PaintInfoTest, JsonHasEveryKeyInOrder) {
    const std::vector<std::string> expected = {
        "id",           "m_smoothess",    "_metallic",     "_ambient_occlusion", "_map_ambient",
        "m_renderType", "diluteRate",     "pressure",      "m_useHeightMapDraw", "m_blendType",
        "m_blendRate",  "m_colorRate",    "m_rate_a",      "m_rate_b",           "m_rate_width",
        "_paintType",   "_paintTypeRate", "thicknessRate", "thicknessType",      "path",
        "dynamic"};
    platform::OrderedJson json = platform::toJsonValue(PaintInfo{});
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, expected);
    // A fresh record: everything 0 or empty except the cover transparency.
    EXPECT_EQ(json["_paintTypeRate"], 6.0);
    EXPECT_EQ(json["m_smoothess"], 0.0);
    // Comparing a JSON number with 0.0 accepts a whole 0 as well, so the kind has to be asked for
    // separately.
    EXPECT_TRUE(json["m_renderType"].is_number_integer());
    EXPECT_TRUE(json["dynamic"].is_number_integer());
    EXPECT_EQ(json["id"], "");
}

// One row per standard preset: what the stroke engine and the dab material read from it.
struct PresetRow {
    std::string english;
    std::string chinese;
    int renderType;
    int paintType;
    // Floats, not doubles, so that 0.3f here equals a stored 0.3f exactly; the double 0.3 would
    // not.
    float paintTypeRate;
    float blendRate;
    float metallic;
    float diluteRate;
    float pressure;
    int dynamic;
};

TEST_F(PaintInfoTest, StandardPresetsInListOrderAndBothLanguages) {
    const std::vector<PresetRow> rows = {
        {"Oil(50%)", "油画颜料(半覆盖)", 0, 1, 10.0f, 0.3f, 0.0f, 0.3f, 0.1f, 0},
        {"Oil", "油画颜料(覆盖)", 1, 1, 15.0f, 0.3f, 0.0f, 0.3f, 0.1f, 0},
        {"Oil(Thick)", "油画颜料(厚)", 1, 0, 10.0f, 0.0f, 0.0f, 0.3f, 0.1f, 0},
        {"Metal", "金属", 1, 1, 10.0f, 0.3f, 0.7f, 0.3f, 0.1f, 0},
        {"Dilute", "稀释", 0, 1, 4.0f, 0.5f, 0.0f, 1.0f, 1.0f, 1},
    };
    // The ids follow the override in force when the list is built; the later switch does not
    // rename the first list.
    platform::setLanguageOverride(platform::Language::English);
    std::vector<PaintInfo> english = makeStandardPaints();
    platform::setLanguageOverride(platform::Language::ChineseSimplified);
    std::vector<PaintInfo> chinese = makeStandardPaints();
    // Fatal, because the loop indexes both lists by row.
    ASSERT_EQ(english.size(), rows.size());
    ASSERT_EQ(chinese.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].english);
        const PaintInfo& p = english[i];
        EXPECT_EQ(p.id, rows[i].english);
        EXPECT_EQ(chinese[i].id, rows[i].chinese);
        EXPECT_EQ(p.m_renderType, rows[i].renderType);
        EXPECT_EQ(p._paintType, rows[i].paintType);
        EXPECT_EQ(p._paintTypeRate, rows[i].paintTypeRate);
        EXPECT_EQ(p.m_blendRate, rows[i].blendRate);
        EXPECT_EQ(p._metallic, rows[i].metallic);
        EXPECT_EQ(p.diluteRate, rows[i].diluteRate);
        EXPECT_EQ(p.pressure, rows[i].pressure);
        EXPECT_EQ(p.dynamic, rows[i].dynamic);
        // Common to all five.
        EXPECT_EQ(p.m_smoothess, 1.0f);
        EXPECT_EQ(p._ambient_occlusion, 1.0f);
        EXPECT_EQ(p.m_blendType, 0);
        EXPECT_EQ(p.m_useHeightMapDraw, 0.0f);
        EXPECT_EQ(p.path, "");
        // Only the id differs between the languages.
        PaintInfo renamed = chinese[i];
        // With the id made equal, the JSON text compares the other fields at once, including ones
        // the table leaves out, such as thicknessRate.
        renamed.id = p.id;
        EXPECT_EQ(platform::toJson(renamed), platform::toJson(p));
    }
}

TEST_F(PaintInfoTest, NewPaintHasTheAddPaintValues) {
    // The values checked here agree with the first row of the preset table: rate 10, paint type 1,
    // blend 0.3, pressure 0.1.
    PaintInfo paint = makePaint("Custom");
    EXPECT_EQ(paint.id, "Custom");
    EXPECT_EQ(paint._paintTypeRate, 10.0f);
    EXPECT_EQ(paint._paintType, 1);
    EXPECT_EQ(paint.m_blendRate, 0.3f);
    EXPECT_EQ(paint.pressure, 0.1f);
    adjustStandardPaint(paint, 5);  // no such standard preset: unchanged
    EXPECT_EQ(platform::toJson(paint), platform::toJson(makePaint("Custom")));
}

TEST_F(PaintInfoTest, DiluteRateFollowsOnlyAValidSelection) {
    const std::vector<PaintInfo> paints = makeStandardPaints();
    struct Case {
        int paintId;
        bool taken;
        float expected;
    };
    // Valid ids run from 0 to 4: 0 takes 0.3 from Oil(50%), 4 takes 1.0 from Dilute, 5 is one past
    // the end and -1 lies before the start. 0.77 is the rate of no preset, so finding it
    // afterwards shows that the brush was not written.
    const std::vector<Case> cases = {{0, true, 0.3f}, {4, true, 1.0f}, {5, false, 0.77f}, {-1, false, 0.77f}};
    for (const auto& [paintId, taken, expected] : cases) {
        data_info brush;
        brush.diluteRate = 0.77f;
        EXPECT_EQ(takeDiluteRateFromPaint(brush, paints, paintId), taken) << paintId;
        EXPECT_EQ(brush.diluteRate, expected) << paintId;
    }
    data_info brush;
    brush.diluteRate = 0.77f;
    // Id 0 passes a check against negative ids, so here only the length of the empty list can
    // refuse it.
    EXPECT_FALSE(takeDiluteRateFromPaint(brush, {}, 0));
    EXPECT_EQ(brush.diluteRate, 0.77f);
}

}  // namespace
}  // namespace gesso
