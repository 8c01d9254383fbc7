#pragma once

#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "brushes/data_info.h"
#include "platform/records/record_fields.h"

namespace gesso {

// A paint preset: the kind of paint loaded on the brush (oil, thick oil, metal, diluted paint).
// The presets are built at start-up and never stored; the record still has its JSON fields so
// that it can be logged and compared like the other records. Member values are those of a
// freshly made record. thicknessRate is the paint's extra body: a stroke of it lays
// 1 + thicknessRate times the relief of an ordinary oil. _map_ambient, m_colorRate, m_rate_a,
// m_rate_b, m_rate_width, thicknessType and path are carried but read by nothing.
struct PaintInfo {
    std::string id;  // display name, stored already translated
    float m_smoothess = 0.0f;
    float _metallic = 0.0f;
    float _ambient_occlusion = 0.0f;
    float _map_ambient = 0.0f;
    int m_renderType = 0;
    float diluteRate = 0.0f;
    float pressure = 0.0f;
    float m_useHeightMapDraw = 0.0f;
    int m_blendType = 0;
    float m_blendRate = 0.0f;
    float m_colorRate = 0.0f;
    float m_rate_a = 0.0f;
    float m_rate_b = 0.0f;
    float m_rate_width = 0.0f;
    int _paintType = 0;
    float _paintTypeRate = 6.0f;
    float thicknessRate = 0.0f;
    int thicknessType = 0;
    std::string path;
    int dynamic = 0;  // 1: the canvas keeps drying for a while after each stroke

    static constexpr auto fields() {
        using platform::field;
        using R = PaintInfo;
        return std::tuple{
            field("id", &R::id),
            field("m_smoothess", &R::m_smoothess),
            field("_metallic", &R::_metallic),
            field("_ambient_occlusion", &R::_ambient_occlusion),
            field("_map_ambient", &R::_map_ambient),
            field("m_renderType", &R::m_renderType),
            field("diluteRate", &R::diluteRate),
            field("pressure", &R::pressure),
            field("m_useHeightMapDraw", &R::m_useHeightMapDraw),
            field("m_blendType", &R::m_blendType),
            field("m_blendRate", &R::m_blendRate),
            field("m_colorRate", &R::m_colorRate),
            field("m_rate_a", &R::m_rate_a),
            field("m_rate_b", &R::m_rate_b),
            field("m_rate_width", &R::m_rate_width),
            field("_paintType", &R::_paintType),
            field("_paintTypeRate", &R::_paintTypeRate),
            field("thicknessRate", &R::thicknessRate),
            field("thicknessType", &R::thicknessType),
            field("path", &R::path),
            field("dynamic", &R::dynamic),
        };
    }
};

// The record side of add_paint: a preset named id with the values every new preset starts from.
PaintInfo makePaint(std::string id);

// The keys of the five standard presets, in list order (the index is paint_id). The preset's id
// is the localised text of its key.
inline constexpr std::array<std::string_view, 5> kStandardPaintKeys = {"Oil(50%)", "Oil", "Oil(Thick)", "Metal",
                                                                       "Dilute"};

// Gives a preset fresh from makePaint() what sets standard preset paintId apart. Other indexes
// leave it unchanged.
void adjustStandardPaint(PaintInfo& paint, int paintId);

// The five standard presets in list order, named in the current interface language.
std::vector<PaintInfo> makeStandardPaints();

// The dilution of a brush follows the selected paint: when paintId selects a preset of the list,
// its diluteRate replaces the brush's. Returns whether it did.
bool takeDiluteRateFromPaint(data_info& brush, const std::vector<PaintInfo>& paints, int paintId);

}  // namespace gesso
