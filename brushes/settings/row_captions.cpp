#include "brushes/settings/row_captions.h"

#include <array>
#include <cmath>
#include <span>

#include "canvas/buffer_temp.h"
#include "platform/scene/scene.h"
#include "ui/strings/strings.h"

namespace gesso {

namespace {

// The text of a value in a list of keys, or nothing outside it.
std::optional<std::string> pick(std::span<const char* const> keys, int value) {
    if (value < 0 || value >= static_cast<int>(keys.size())) return std::nullopt;
    return getString(keys[static_cast<std::size_t>(value)]);
}

std::optional<std::string> textureCaption(const std::string& name, const char* fallback) {
    return name.empty() ? getString(fallback) : name;
}

// "F0": the whole degrees of an angle in 0..360.
std::string wholeDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360;
    return std::to_string(static_cast<int>(std::lround(d)) % 360);
}

}  // namespace

std::optional<std::string> rowCaption(const bufferTemp& engine, const std::string& row) {
    const data_info& B = engine.m_info;
    const SysInfo& S = engine.m_sysInfo;
    static constexpr std::array kPressure = {"Static", "Dynamics", "Dynamics2"};
    static constexpr std::array kGrainPressure = {"Static", "Dynamics", "Dynamics2", "Dynamics3", "Dynamics4"};
    if (row == "render") return pick(std::array{"Transparent", "Thick", "Moist"}, B.m_renderType);
    if (row == "blendType") return pick(std::array{"Uniform", "Soft Tail", "Hard Tail"}, B.m_blendType);
    if (row == "resetColor_button") return pick(std::array{"No Pen Washing", "Pen Washing"}, B.reset_color);
    if (row == "type")
        return pick(std::array{"Transparent", "Blend", "Thick", "Moist", "Brush Stroke", "Grain", "Basic Model"},
                    B.m_paintType);
    if (row == "shape_button") return textureCaption(B.m_shapeName, "Basic Model");
    if (row == "grain_button") return textureCaption(B.m_grainName, "Grain");
    if (row == "paint_button") return textureCaption(B.m_paintName, "Brush Stroke");
    if (row == "shape_button_info") return getString("Basic Model");
    if (row == "grain_button_info") return getString("Grain");
    if (row == "paint_button_info") return getString("Brush Stroke");
    if (row == "size_button") return getString("Level") + std::to_string(S.m_mapLevel);
    if (row == "auto light") return getString(S.light_auto == 1 ? "Dynamic" : "Fixed");
    if (row == "paper_button")
        return getString(engine.m_paper_mat && engine.m_paper_mat == engine.m_map_material_a ? "Rich" : "Standard");
    if (row == "clear") return getString("Clear");
    if (row == "light_button" || row == "light_button_y") {
        const platform::SceneObject* light = engine.object().scene().find("light");
        if (!light) return std::nullopt;
        const platform::Vec3 e = light->transform().eulerAngles();
        return std::string(row == "light_button" ? "灯光角度 x" : "灯光角度 y") +
               wholeDegrees(row == "light_button" ? e.x : e.y);
    }
    if (row == "saveDraw") return getString("Copy");
    if (row == "save") return getString("Save");
    if (row == "reset") return getString("Reset");
    if (row == "layer_a") return getString("Transparent");
    if (row == "layer_type") return getString("Standard");
    if (row == "clear_layer") return getString("Clear");
    if (row == "drop_layer") return getString("Drop");
    if (row == "exit") return getString("Exit");
    if (row == "newCanvas") return getString("New Canvas");
    if (row == "listDraw") return getString("Brush Settings");
    if (row == "light_ui") return getString("Light Settings");
    if (row == "saveToPNG") return getString("Export to PNG");
    if (row == "saveReliefPNG") return getString("saveReliefPNG");
    if (row == "add_layer") return getString("New Layer");
    if (row == "web") return getString("Web");
    if (row == "save as") return getString("save as");
    if (row == "paperMat_button") return getString("Canvas Type");
    if (row == "paintButton") {
        if (engine.paint_id < 0 || engine.paint_id >= static_cast<int>(engine.m_paintList.size())) return std::nullopt;
        return getString(engine.m_paintList[static_cast<std::size_t>(engine.paint_id)].id);
    }
    if (row == "grainType") return pick(std::array{"Scale", "Tile"}, B.m_grainType);
    if (row == "_paintType") return pick(std::array{"Overlay", "Thin", "Overlap"}, B._paintType);
    if (row == "Engine") return pick(std::array{"Old", "New"}, engine.gpu_draw);
    if (row == "m_shapePressureType") return pick(kPressure, B.m_shapePressureType);
    if (row == "m_paintPressureType") return pick(kPressure, B.m_paintPressureType);
    if (row == "m_grainPressureType") return pick(kGrainPressure, B.m_grainPressureType);
    if (row == "drawToolsType") {
        if (S.manualToolsType == 0) return getString("Auto") + " " + std::to_string(engine.m_drawToolsType);
        return pick(std::array{"Auto", "Mouse", "Pen", "System", "Touch", "3D Touch"}, S.manualToolsType);
    }
    return std::nullopt;
}

}  // namespace gesso
