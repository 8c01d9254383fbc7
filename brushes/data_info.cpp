/*
 * Maps tool codes to preset slots and fills in the start-up brush. The start-up values differ from
 * those of a fresh record, which parseBrushPreset builds on: a preset lacking m_drawWidth loads as
 * 3, not the 1 set here.
 */
#include "brushes/data_info.h"

namespace gesso {

ToolPresetSlot toolPresetSlot(int toolsType) {
    switch (toolsType) {
        case kEraserTool:
            return ToolPresetSlot::Eraser;
        case kSmudgeTool:
            return ToolPresetSlot::Smudge;
        case kPaintTool:
            return ToolPresetSlot::Paint;
        default:
            return ToolPresetSlot::None;
    }
}

void setStartupBrushValues(data_info& info) {
    info.m_blendType = 0;
    info.m_renderType = 1;
    info.m_shapeType = 0;
    // Paint model 4 is "Brush Stroke" in kPaintTypeLabels.
    info.m_paintType = 4;
    info.y = 0.05f;
    info.p = 0.5f;
    info.m_grainLight = 1.0f;
    info.m_shapeScale = 1.0f;
    info.m_blendRate = 0.5f;
    info.m_colorRate = 0.5f;
    info.m_rate_a = 0.05f;
    info.m_rate_b = 0.3f;
    info.m_rate_width = 0.0f;
    info.size = 200;
    // Clearing the names keeps textures of the record's earlier brush from carrying over.
    info.m_grainName.clear();
    info.m_shapeName.clear();
    info.m_paintName.clear();
    info.m_paintScale = 3.0f;
    info.m_drawWidth = 1.0f;
    info.sideRate = 0.0f;
    info.diluteRate = 0.3f;
    info.thicknessRate = 0.5f;
    info.m_useHeightMapDraw = 0.2f;
    info.m_grainMoveScale = 0.0f;
    info.m_grainScale = 1.0f;
    info.m_grainRotate = 0.0f;
    info.m_drawWidthStart = 0.0f;
    info.m_grainType = 0;
    info.m_paintPressureType = 0;
    info._paintType = 1;
    info._paintTypeRate = 6.0f;
    info.m_shapePressureType = 1;
    info.m_grainPressureType = 0;
}

}  // namespace gesso
