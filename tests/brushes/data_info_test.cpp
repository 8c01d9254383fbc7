/*
 * Checks that a brush record survives the trip to preset JSON and back, and that its default and
 * start-up values stay fixed. Two tables hold what is expected: one lists the keys with their
 * kinds, the other the defaults that are not 0 or empty. Two templates walk the record's own field
 * list, one to fill the floats and one to collect their bits, so a float field added to that list
 * joins the round trip by itself. The key table has to be extended by hand.
 */
#include "brushes/data_info.h"

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "brushes/brush_preset_file.h"
#include "platform/records/json_record.h"

namespace gesso {
namespace {

// The brush preset format: every key in order, with the JSON kind its field must have
// (i int, f float, s string). Preset files from other installations rely on this order and kind.
const std::vector<std::pair<std::string, char>> kBrushKeys = {
    {"reset_color", 'i'},
    {"m_drawWidth", 'f'},
    {"m_drawWidthUsePressure", 'i'},
    {"m_drawWidthStart", 'f'},
    {"m_grainType", 'i'},
    {"m_grainMoveScale", 'f'},
    {"m_grainZoom", 'f'},
    {"m_grainScale", 'f'},
    {"m_grainRotate", 'f'},
    {"m_grainDeepin", 'f'},
    {"m_shapeLight", 'f'},
    {"m_grainLight", 'f'},
    {"m_shapeScale", 'f'},
    {"m_shapeRotate", 'f'},
    {"m_smoothPressured", 'f'},
    {"m_layerRenderType", 'i'},
    {"m_shapeType", 'i'},
    {"m_paintType", 'i'},
    {"m_paintRotate", 'f'},
    {"m_backButton", 'i'},
    {"m_toolsType", 'i'},
    {"m_blendType", 'i'},
    {"m_renderType", 'i'},
    {"m_blendRate", 'f'},
    {"m_colorRate", 'f'},
    {"m_rate_a", 'f'},
    {"m_rate_b", 'f'},
    {"m_rate_width", 'f'},
    {"size", 'i'},
    {"m_grainName", 's'},
    {"m_shapeName", 's'},
    {"m_paintName", 's'},
    {"m_paintScale", 'f'},
    {"x", 'f'},
    {"y", 'f'},
    {"p", 'f'},
    {"sideRate", 'f'},
    {"diluteRate", 'f'},
    {"thicknessRate", 'f'},
    {"m_useHeightMapDraw", 'f'},
    {"_paintType", 'i'},
    {"_paintTypeRate", 'f'},
    {"m_shapePressureType", 'i'},
    {"m_grainPressureType", 'i'},
    {"m_paintPressureType", 'i'},
};

// Every value of a fresh record that is not 0 or empty.
const std::vector<std::pair<std::string, double>> kCreatedNonZero = {
    {"m_drawWidth", 3.0},   {"m_grainZoom", 0.25}, {"m_grainScale", 1.0},
    {"m_grainDeepin", 1.0}, {"size", 200},         {"_paintTypeRate", 6.0},
};

// Whole numbers and floats are told apart by how the JSON holds them: 200 gives 'i', 0.0 gives
// 'f'. A boolean, null, array or object gives '?', which matches no entry of the key table and so
// fails the comparison.
char kindOf(const platform::OrderedJson& value) {
    if (value.is_number_integer()) return 'i';
    if (value.is_number_float()) return 'f';
    if (value.is_string()) return 's';
    return '?';
}

// Sets every float field to a different awkward value, so that a swapped or lossy field shows.
template <class R>
void fillFloats(R& record) {
    // next is raised before it is used, so the first float field gets values[1] * 1.003 and the
    // eighth values[0] * 1.024. The factor keeps fields that share a value apart: the first and
    // ninth both use 1/3, but times 1.003 and 1.027. It has to stay below about 1.134, or 3.0e38
    // would overflow to infinity, which JSON has no number for. The literal 16777217 is 2^24 + 1
    // and already rounds to 16777216 as a float.
    const float values[] = {0.1f, 1.0f / 3.0f, 0.719f, 1e-7f, 3.0e38f, -2.5e-3f, 16777217.0f, 0.83f};
    int next = 0;
    std::apply(
        [&](const auto&... fields) {
            auto fill = [&](const auto& field) {
                // Decided at compile time for each field; int and string members keep what they
                // held.
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*(field.member))>, float>) {
                    ++next;
                    record.*(field.member) = values[next % 8] * (1.0f + 0.003f * static_cast<float>(next));
                }
            };
            (fill(fields), ...);
        },
        R::fields());
}

template <class R>
std::vector<std::uint32_t> floatBits(const R& record) {
    // Comparing bits is stricter than comparing values: 0.0 and -0.0 differ here though == calls
    // them equal. The order is that of fields(), so two results can be compared place by place.
    std::vector<std::uint32_t> bits;
    std::apply(
        [&](const auto&... fields) {
            auto take = [&](const auto& field) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*(field.member))>, float>)
                    bits.push_back(std::bit_cast<std::uint32_t>(record.*(field.member)));
            };
            (take(fields), ...);
        },
        R::fields());
    return bits;
}

TEST(DataInfoJson, WritesEveryKeyInOrderWithItsKind) {
    // The record goes through text and is parsed again, so a float of 0 must be written as 0.0; a
    // bare 0 would come back as 'i'. Comparing whole vectors makes a missing, extra or moved key
    // fail as well.
    platform::Result<platform::OrderedJson> json = platform::parseJsonObject(brushPresetJson(data_info{}));
    ASSERT_TRUE(json) << json.message();
    std::vector<std::pair<std::string, char>> written;
    for (const auto& [key, value] : json->items()) written.emplace_back(key, kindOf(value));
    EXPECT_EQ(written, kBrushKeys);
}

TEST(DataInfoJson, FreshRecordHoldsTheCreatedValues) {
    platform::OrderedJson json = platform::toJsonValue(data_info{});
    for (const auto& [key, kind] : kBrushKeys) {
        double expected = 0;
        for (const auto& [name, value] : kCreatedNonZero)
            if (name == key) expected = value;
        if (kind == 's')
            EXPECT_EQ(json[key], "") << key;
        else
            EXPECT_EQ(json[key].get<double>(), expected) << key;
    }
}

TEST(DataInfoJson, FloatsReadBackToTheSameBits) {
    data_info written;
    fillFloats(written);
    // The quotes must be escaped in the JSON, and 57 differs from the default 200, so a size that
    // was not read back would show.
    written.m_grainName = "grain \"7\"";
    written.size = 57;
    platform::Result<data_info> read = parseBrushPreset(brushPresetJson(written));
    ASSERT_TRUE(read) << read.message();
    // The bits cover the floats exactly; the JSON comparison after it adds the int and string
    // fields.
    EXPECT_EQ(floatBits(*read), floatBits(written));
    EXPECT_EQ(platform::toJson(*read), platform::toJson(written));
}

TEST(DataInfoJson, AbsentKeysKeepCreatedValuesAndWrongKindsAreSkipped) {
    // A hand-edited preset: some keys, some of the wrong kind, one unknown.
    ::testing::internal::CaptureStderr();
    platform::Result<data_info> read = parseBrushPreset(
        R"({"m_paintType": 3, "p": 0.25, "size": "big", "m_drawWidth": "wide", "m_blendType": 1.5,
            "m_grainName": 5, "m_shapeName": "round", "colour": [1, 2]})",
        "preset draw9.json");
    // Fetching the text also ends the capture, so it comes before the assertions: a failing
    // ASSERT_TRUE must not leave stderr captured.
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read) << read.message();
    // Each skipped key is named once, with the value that stands; the unknown key is no fault.
    for (const char* line : {"preset draw9.json: \"size\" is not a whole number within range; 200 is used",
                             "preset draw9.json: \"m_drawWidth\" is not a number within range; 3.0 is used",
                             "preset draw9.json: \"m_blendType\" is not a whole number within range; 0 is used",
                             "preset draw9.json: \"m_grainName\" is not a string; \"\" is used"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("colour"), std::string::npos) << log;
    data_info expected;
    expected.m_paintType = 3;
    expected.p = 0.25f;
    expected.m_shapeName = "round";
    EXPECT_EQ(platform::toJson(*read), platform::toJson(expected));
}

TEST(DataInfo, StartupBrushSetsTheStartValuesAndKeepsTheRest) {
    data_info info;
    // Set away from its default 0, so that a kept field can be told from one reset to its default.
    // The grain name is filled for the opposite reason: the start-up values have to clear it.
    info.reset_color = 1;
    info.m_grainName = "g";
    info.m_toolsType = kEraserTool;
    setStartupBrushValues(info);
    EXPECT_EQ(info.reset_color, 1);
    EXPECT_EQ(info.m_toolsType, kEraserTool);
    EXPECT_EQ(info.m_grainName, "");
    EXPECT_EQ(info.m_paintType, 4);
    EXPECT_EQ(info.m_renderType, 1);
    EXPECT_EQ(info.m_drawWidth, 1.0f);
    EXPECT_EQ(info.m_shapePressureType, 1);
    EXPECT_EQ(info._paintType, 1);
    EXPECT_FLOAT_EQ(info.m_useHeightMapDraw, 0.2f);
    EXPECT_FLOAT_EQ(info.y, 0.05f);
    EXPECT_EQ(info.m_grainZoom, 0.25f);  // not a start-up field: keeps its created value
}

}  // namespace
}  // namespace gesso
