#pragma once

#include <string>
#include <tuple>

#include "platform/records/record_fields.h"

namespace gesso {

// The brush: how the tip is built from its shape, grain and paint-stroke textures and how it
// deposits paint. The member values are those of a freshly made record, which is also what a
// brush preset file leaves in every key it does not hold. Modes are small int codes, as the
// preset files store them. Fields that drive no behaviour (m_drawWidthUsePressure, m_grainZoom,
// m_grainDeepin, m_shapeLight, m_smoothPressured, m_backButton, m_blendRate, sideRate) are kept
// because the preset files carry them.
struct data_info {
    int reset_color = 0;  // 1: every stroke starts with the brush washed and refilled
    float m_drawWidth = 3.0f;
    int m_drawWidthUsePressure = 0;
    float m_drawWidthStart = 0.0f;
    int m_grainType = 0;  // 0 "Scale", 1 "Tile"
    float m_grainMoveScale = 0.0f;
    float m_grainZoom = 0.25f;
    float m_grainScale = 1.0f;
    float m_grainRotate = 0.0f;
    float m_grainDeepin = 1.0f;
    float m_shapeLight = 0.0f;
    float m_grainLight = 0.0f;
    float m_shapeScale = 0.0f;
    float m_shapeRotate = 0.0f;
    float m_smoothPressured = 0.0f;
    int m_layerRenderType = 0;
    int m_shapeType = 0;  // 0: tip size follows pressure; 1: fixed tip extent
    int m_paintType = 0;  // paint model 0..6 (kPaintTypeLabels)
    float m_paintRotate = 0.0f;
    int m_backButton = 0;
    int m_toolsType = 0;   // 0 paint, 3 smudge, 5 eraser
    int m_blendType = 0;   // 0 "Uniform", 1 "Soft Tail", 2 "Hard Tail"
    int m_renderType = 0;  // 0 "Transparent", 1 "Thick", 2 "Moist"
    float m_blendRate = 0.0f;
    float m_colorRate = 0.0f;
    float m_rate_a = 0.0f;
    float m_rate_b = 0.0f;
    float m_rate_width = 0.0f;
    int size = 200;  // tip size in canvas pixels; belongs to the session, not to a preset
    std::string m_grainName;
    std::string m_shapeName;
    std::string m_paintName;
    float m_paintScale = 0.0f;
    float x = 0.0f;  // the dab material's "m_spend" is x * 0.1
    float y = 0.0f;  // blend ratio
    float p = 0.0f;  // thickness of the paint height deposited
    float sideRate = 0.0f;
    float diluteRate = 0.0f;
    float thicknessRate = 0.0f;
    float m_useHeightMapDraw = 0.0f;
    int _paintType = 0;  // cover mode 0 "Overlay", 1 "Thin", 2 "Overlap"
    float _paintTypeRate = 6.0f;
    int m_shapePressureType = 0;  // 0..2
    int m_grainPressureType = 0;  // 0..4
    int m_paintPressureType = 0;  // 0..2

    static constexpr auto fields() {
        using platform::field;
        using R = data_info;
        return std::tuple{
            field("reset_color", &R::reset_color),
            field("m_drawWidth", &R::m_drawWidth),
            field("m_drawWidthUsePressure", &R::m_drawWidthUsePressure),
            field("m_drawWidthStart", &R::m_drawWidthStart),
            field("m_grainType", &R::m_grainType),
            field("m_grainMoveScale", &R::m_grainMoveScale),
            field("m_grainZoom", &R::m_grainZoom),
            field("m_grainScale", &R::m_grainScale),
            field("m_grainRotate", &R::m_grainRotate),
            field("m_grainDeepin", &R::m_grainDeepin),
            field("m_shapeLight", &R::m_shapeLight),
            field("m_grainLight", &R::m_grainLight),
            field("m_shapeScale", &R::m_shapeScale),
            field("m_shapeRotate", &R::m_shapeRotate),
            field("m_smoothPressured", &R::m_smoothPressured),
            field("m_layerRenderType", &R::m_layerRenderType),
            field("m_shapeType", &R::m_shapeType),
            field("m_paintType", &R::m_paintType),
            field("m_paintRotate", &R::m_paintRotate),
            field("m_backButton", &R::m_backButton),
            field("m_toolsType", &R::m_toolsType),
            field("m_blendType", &R::m_blendType),
            field("m_renderType", &R::m_renderType),
            field("m_blendRate", &R::m_blendRate),
            field("m_colorRate", &R::m_colorRate),
            field("m_rate_a", &R::m_rate_a),
            field("m_rate_b", &R::m_rate_b),
            field("m_rate_width", &R::m_rate_width),
            field("size", &R::size),
            field("m_grainName", &R::m_grainName),
            field("m_shapeName", &R::m_shapeName),
            field("m_paintName", &R::m_paintName),
            field("m_paintScale", &R::m_paintScale),
            field("x", &R::x),
            field("y", &R::y),
            field("p", &R::p),
            field("sideRate", &R::sideRate),
            field("diluteRate", &R::diluteRate),
            field("thicknessRate", &R::thicknessRate),
            field("m_useHeightMapDraw", &R::m_useHeightMapDraw),
            field("_paintType", &R::_paintType),
            field("_paintTypeRate", &R::_paintTypeRate),
            field("m_shapePressureType", &R::m_shapePressureType),
            field("m_grainPressureType", &R::m_grainPressureType),
            field("m_paintPressureType", &R::m_paintPressureType),
        };
    }
};

// Tool codes of m_toolsType.
inline constexpr int kPaintTool = 0;
inline constexpr int kSmudgeTool = 3;
inline constexpr int kEraserTool = 5;

// Each tool remembers the brush preset it was last used with, in the settings; this names the
// settings path of a tool code. Tool codes other than the three have no path of their own.
enum class ToolPresetSlot { Paint, Smudge, Eraser, None };
ToolPresetSlot toolPresetSlot(int toolsType);

// The brush the program starts with before its saved preset is loaded: the start-up values of
// the tip, textures, mixing and pressure fields. reset_color and the fields not listed there keep
// their values.
void setStartupBrushValues(data_info& info);

}  // namespace gesso
