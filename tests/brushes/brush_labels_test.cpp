/*
 * Checks the captions of brush enum values against a table, looking up each value once in English
 * and once in Chinese by switching the language override.
 */
#include "brushes/brush_labels.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/system_language.h"

namespace gesso {
namespace {

// One value of one label set with the caption expected in each language. An empty optional means
// the lookup must report no caption at all, as for values below or above the known range.
struct LabelCase {
    EnumLabels labels;
    int value;
    std::optional<std::string> english;
    std::optional<std::string> chinese;
};

TEST(BrushLabels, CaptionsByValueInBothLanguages) {
    const std::vector<LabelCase> cases = {
        {kRenderTypeLabels, 0, "Transparent", "透明度"},
        {kRenderTypeLabels, 2, "Moist", "Moist"},  // reachable from preset files only; no Chinese text
        {kRenderTypeLabels, 3, std::nullopt, std::nullopt},
        {kBlendTypeLabels, 2, "Hard Tail", "硬拖尾"},
        {kResetColorLabels, 1, "Pen Washing", "洗笔"},
        {kResetColorLabels, -1, std::nullopt, std::nullopt},
        {kPaintTypeLabels, 4, "Brush Stroke", "笔触"},
        {kPaintTypeLabels, 6, "Basic Model", "基础模型"},
        {kPaintTypeLabels, 7, std::nullopt, std::nullopt},
        {kGrainTypeLabels, 1, "Tile", "Tile"},
        {kCoverModeLabels, 0, "Overlay", "重叠"},
        {kCoverModeLabels, 2, "Overlap", "覆盖"},
        {kShapePressureLabels, 2, "Dynamics2", "动态2"},
        {kShapePressureLabels, 3, std::nullopt, std::nullopt},
        {kPaintPressureLabels, 1, "Dynamics", "动态"},
        {kGrainPressureLabels, 4, "Dynamics4", "Dynamics4"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.english ? *c.english : "none") << " " << c.value);
        // The override is set before each lookup because the caption depends on the language in
        // force at that moment.
        platform::setLanguageOverride(platform::Language::English);
        EXPECT_EQ(enumCaption(c.labels, c.value), c.english);
        platform::setLanguageOverride(platform::Language::ChineseSimplified);
        EXPECT_EQ(enumCaption(c.labels, c.value), c.chinese);
    }
    // The override outlives this test, so it is cleared to keep later tests in the process from
    // running in Chinese.
    platform::setLanguageOverride(std::nullopt);
}

}  // namespace
}  // namespace gesso
