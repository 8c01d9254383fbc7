/*
 * Works out the caption of each settings row from the engine's state and hands it to the row's
 * object in the scene. settingRowText only reads the engine: mode values go through enumCaption
 * and a label list, levels and angles are put together with their numbers, and a name no branch
 * takes is looked up in kFixedRows. refreshSettingRows walks the changing names and then the fixed
 * ones, finds each object and passes the text to its SettingRow. An empty optional, wherever it
 * arises on that path, leaves the row as it is.
 */
#include "ui/layout/setting_rows.h"

#include <array>
#include <cmath>
#include <utility>

#include "brushes/brush_labels.h"
#include "canvas/buffer_temp.h"
#include "platform/scene/scene.h"
#include "ui/strings/strings.h"

namespace gesso {

namespace {

// Rows whose caption never changes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kFixedRows = {{
    {"shape_button_info", "Basic Model"},
    {"grain_button_info", "Grain"},
    {"paint_button_info", "Brush Stroke"},
    {"clear", "Clear"},
    {"saveDraw", "Copy"},
    {"save", "Save"},
    {"reset", "Reset"},
    {"layer_a", "Transparent"},
    {"layer_type", "Standard"},
    {"clear_layer", "Clear"},
    {"drop_layer", "Drop"},
    {"exit", "Exit"},
    {"newCanvas", "New Canvas"},
    {"listDraw", "Brush Settings"},
    {"light_ui", "Light Settings"},
    {"saveToPNG", "Export to PNG"},
    {"saveReliefPNG", "saveReliefPNG"},
    {"add_layer", "New Layer"},
    {"web", "Web"},
    {"save as", "save as"},
    {"paperMat_button", "Canvas Type"},
}};

// The caption is picked by gpu_draw, so the order of the entries carries meaning and must follow
// the values of that field.
constexpr std::array<std::string_view, 2> kEngineLabels = {"Old", "New"};
// Picked by manualToolsType. The first entry keeps the other types at their values from 1 up;
// settingRowText answers for 0 itself, because that caption also carries a number.
constexpr std::array<std::string_view, 6> kInputTypeLabels = {"Auto", "Mouse", "Pen", "System", "Touch", "3D Touch"};

// Passes a missing caption on as a missing row text, so that a value without a caption never
// blanks the row.
std::optional<SettingRowText> mainText(std::optional<std::string> text) {
    if (!text) return std::nullopt;
    return SettingRowText{false, std::move(*text)};
}

// An angle in whole degrees, in -180..180.
std::string wholeDegrees(float degrees) {
    // fmod keeps the sign and leaves less than one full turn, so a single shift by 360 is enough
    // afterwards. 350 becomes -10, 270 becomes -90 and -200 becomes 160, while 180 and -180 stay
    // as they are.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    // Rounding to an integer also drops the sign of small negative angles: -0.4 prints as 0.
    const long rounded = std::lround(d);
    return std::to_string(rounded == 0 ? 0 : rounded);
}

}  // namespace

// Names are compared exactly, case included. A new row whose text follows the state needs a branch
// here and its name in kChangingRows; with the branch alone, refreshSettingRows would never ask
// for it.
std::optional<SettingRowText> settingRowText(const bufferTemp& engine, std::string_view row) {
    const data_info& info = engine.m_info;
    const SysInfo& sys = engine.m_sysInfo;
    if (row == "render") return mainText(enumCaption(kRenderTypeLabels, info.m_renderType));
    if (row == "blendType") return mainText(enumCaption(kBlendTypeLabels, info.m_blendType));
    if (row == "resetColor_button") return mainText(enumCaption(kResetColorLabels, info.reset_color));
    if (row == "type") return mainText(enumCaption(kPaintTypeLabels, info.m_paintType));
    if (row == "grainType") return mainText(enumCaption(kGrainTypeLabels, info.m_grainType));
    if (row == "_paintType") return mainText(enumCaption(kCoverModeLabels, info._paintType));
    if (row == "Engine") return mainText(enumCaption(kEngineLabels, engine.gpu_draw));
    if (row == "m_shapePressureType") return mainText(enumCaption(kShapePressureLabels, info.m_shapePressureType));
    if (row == "m_paintPressureType") return mainText(enumCaption(kPaintPressureLabels, info.m_paintPressureType));
    if (row == "m_grainPressureType") return mainText(enumCaption(kGrainPressureLabels, info.m_grainPressureType));
    // A texture button shows the texture's name when it has one, else what the button chooses.
    auto texture = [](const std::string& name, const char* caption) {
        // A texture's own name is shown as stored; only the fallback caption is localised. These
        // are the rows that answer with button set to true, which sends the text to setButtonText.
        return SettingRowText{true, name.empty() ? getString(caption) : name};
    };
    if (row == "shape_button") return texture(info.m_shapeName, "Basic Model");
    if (row == "grain_button") return texture(info.m_grainName, "Grain");
    if (row == "paint_button") return texture(info.m_paintName, "Brush Stroke");
    if (row == "size_button") return SettingRowText{false, getString("Level") + std::to_string(sys.m_mapLevel)};
    // Only the value 1 reads as dynamic; any other value of light_auto shows the fixed caption.
    if (row == "auto light") return SettingRowText{false, getString(sys.light_auto == 1 ? "Dynamic" : "Fixed")};
    if (row == "paper_button")
        return SettingRowText{
            // The null check comes first because two unset materials would compare equal and show
            // the rich caption.
            false,
            getString(engine.m_paper_mat && engine.m_paper_mat == engine.m_map_material_a ? "Rich" : "Standard")};
    if (row == "light_button" || row == "light_button_y") {
        const platform::SceneObject* light = engine.scene().find("light");
        // Without a light in the scene there is no angle to show, and both light rows keep their
        // text.
        if (!light) return std::nullopt;
        const platform::Vec3 angles = light->transform().eulerAngles();
        return row == "light_button" ? SettingRowText{false, getString("灯光角度 x") + wholeDegrees(angles.x)}
                                     : SettingRowText{false, getString("灯光角度 y") + wholeDegrees(angles.y)};
    }
    if (row == "paintButton") {
        // The range is checked while paint_id is still signed: cast to size_t, -1 would become a
        // huge index. An empty preset list fails the check for every id.
        if (engine.paint_id < 0 || engine.paint_id >= static_cast<int>(engine.m_paintList.size())) return std::nullopt;
        return SettingRowText{false, getString(engine.m_paintList[static_cast<std::size_t>(engine.paint_id)].id)};
    }
    if (row == "drawToolsType") {
        const int type = sys.manualToolsType;
        // In automatic mode the caption is followed directly by m_drawToolsType, so a value of 2
        // gives the localised "Auto" with 2 appended.
        if (type == 0) return SettingRowText{false, getString("Auto") + std::to_string(engine.m_drawToolsType)};
        return mainText(enumCaption(kInputTypeLabels, type));
    }
    // Reached only by names that no branch above has taken, so a fixed row sharing a name with a
    // changing one would never show its fixed caption.
    for (const auto& [name, caption] : kFixedRows)
        if (row == name) return SettingRowText{false, getString(caption)};
    return std::nullopt;
}

// Can be called at any time and repeatedly, since the texts are worked out afresh and nothing is
// remembered between calls.
void refreshSettingRows(bufferTemp& engine) {
    static constexpr std::string_view kChangingRows[] = {"render",
                                                         "blendType",
                                                         "resetColor_button",
                                                         "type",
                                                         "grainType",
                                                         "_paintType",
                                                         "Engine",
                                                         "m_shapePressureType",
                                                         "shape_button",
                                                         "m_paintPressureType",
                                                         "m_grainPressureType",
                                                         "grain_button",
                                                         "paint_button",
                                                         "size_button",
                                                         "auto light",
                                                         "paper_button",
                                                         "light_button",
                                                         "light_button_y",
                                                         "paintButton",
                                                         "drawToolsType"};
    platform::Scene& scene = engine.scene();
    auto refresh = [&](std::string_view name) {
        platform::SceneObject* o = scene.find(std::string(name));
        // A row may be absent from the scene, or an object of that name may carry no SettingRow;
        // both are skipped without an error.
        auto* row = o ? o->getComponent<SettingRow>() : nullptr;
        if (!row) return;
        const std::optional<SettingRowText> text = settingRowText(engine, name);
        if (!text) return;
        if (text->button)
            row->setButtonText(text->text);
        else
            row->setMainText(text->text);
    };
    for (std::string_view name : kChangingRows) refresh(name);
    // The fixed captions take the same path through settingRowText, which fetches them from
    // getString again on each refresh.
    for (const auto& [name, caption] : kFixedRows) refresh(name);
}

}  // namespace gesso
