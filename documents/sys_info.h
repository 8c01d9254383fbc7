#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "brushes/data_info.h"
#include "platform/records/record_fields.h"

namespace gesso {

// The device-wide settings: paper material and light, the pen pressure curve, the input type,
// the brush preset of each tool, the last artwork and the work folder. Stored as
// "systemInfo.json". Member values are those of a freshly made record, which is also what a
// settings file leaves in every key it does not hold. ui_scale, toolsType and draw_system are
// stored only.
struct SysInfo {
    std::string m_filePath;  // last artwork saved
    std::string m_drawPath;  // brush preset of each tool
    std::string m_eraserPath;
    std::string m_daubPath;
    float m_smoothess = 0.0f;  // paper gloss
    float _metallic = 0.0f;
    float _ambient_occlusion = 0.0f;  // paint volume
    float _paper_grain_scale = 0.0f;
    float _map_scale = 0.0f;
    float _map_ambient = 0.0f;  // canvas brightness
    float m_paper_scale = 0.0f;
    int m_mapLevel = 0;  // detail level of the surface mesh, 0..3
    float ui_scale = 0.0f;
    int paper_type = 0;    // 1: the second paper material
    float light_x = 0.0f;  // light angle offsets in degrees
    float light_y = 0.0f;
    int light_auto = 0;           // 1: the light follows the gyroscope
    float pressure_scale = 0.0f;  // pressure' = pressure * pressure_scale + pressure_start
    float pressure_start = 0.0f;
    std::string workPath;  // folder of the artworks ("lib/") and exports ("export/")
    int toolsType = 0;
    int manualToolsType = 0;  // input type chosen by the user, 0 "Auto" .. 5 "3D Touch"
    std::string ver_string;
    int draw_system = 0;
    // Memory the undo history may take, in megabytes (kHistoryMegabytesMin..Max); 0 in a file
    // written before there was a budget, which then takes the start-up value.
    int historyMegabytes = 0;
    // The window's last place and size in points (a width of 0: none yet), and full screen.
    int window_x = 0;
    int window_y = 0;
    int window_width = 0;
    int window_height = 0;
    int window_full_screen = 0;

    static constexpr auto fields() {
        using platform::field;
        using R = SysInfo;
        return std::tuple{
            field("m_filePath", &R::m_filePath),
            field("m_drawPath", &R::m_drawPath),
            field("m_eraserPath", &R::m_eraserPath),
            field("m_daubPath", &R::m_daubPath),
            field("m_smoothess", &R::m_smoothess),
            field("_metallic", &R::_metallic),
            field("_ambient_occlusion", &R::_ambient_occlusion),
            field("_paper_grain_scale", &R::_paper_grain_scale),
            field("_map_scale", &R::_map_scale),
            field("_map_ambient", &R::_map_ambient),
            field("m_paper_scale", &R::m_paper_scale),
            field("m_mapLevel", &R::m_mapLevel),
            field("ui_scale", &R::ui_scale),
            field("paper_type", &R::paper_type),
            field("light_x", &R::light_x),
            field("light_y", &R::light_y),
            field("light_auto", &R::light_auto),
            field("pressure_scale", &R::pressure_scale),
            field("pressure_start", &R::pressure_start),
            field("workPath", &R::workPath),
            field("toolsType", &R::toolsType),
            field("manualToolsType", &R::manualToolsType),
            field("ver_string", &R::ver_string),
            field("draw_system", &R::draw_system),
            field("historyMegabytes", &R::historyMegabytes),
            field("window_x", &R::window_x),
            field("window_y", &R::window_y),
            field("window_width", &R::window_width),
            field("window_height", &R::window_height),
            field("window_full_screen", &R::window_full_screen),
        };
    }
};

constexpr int kHistoryMegabytesDefault = 1024;
constexpr int kHistoryMegabytesMin = 16;
constexpr int kHistoryMegabytesMax = 65536;

// The format of the settings written by this program. A file of any other version (or none) gets
// the reset values for the paper and the light when it is read.
inline constexpr std::string_view kSettingsVersion = "0877";

// The settings before the file is read: the start-up paper, light and pressure values, with
// workFolder as the work folder.
SysInfo startupSystemInfo(const std::string& workFolder);

// Whether the input type goes back to "Auto" with the rest. The reset command does that; bringing
// a file of an older version up to date keeps the user's choice, like the brush paths.
enum class InputTypeOnReset { Reset, Keep };

// The settings side of the reset command: paper material, light and pressure curve back to their
// reset values, the mesh level to 0. Paths and the work folder are kept. canvasType is the
// engine's m_canvasType (type 2 resets to a half-metallic paper).
void applyResetValues(SysInfo& info, int canvasType, InputTypeOnReset inputType = InputTypeOnReset::Reset);

bool isCurrentSettingsVersion(const SysInfo& info);

// Ints outside what the program can use, as a hand-edited or damaged file may hold them: the mesh
// level goes to the nearest of 0..3; an input type outside 0..5, a tool type outside 0..5, a
// paper type other than 0 or 1, a light mode other than 0 or 1 and a history budget outside
// kHistoryMegabytesMin..Max take their value in defaults.
// Each correction is one warning that starts with what. Returns whether anything changed.
bool correctSettingsRanges(SysInfo& info, const SysInfo& defaults, std::string_view what);

// Brings settings of another version to the current one: the reset values (keeping paths and the
// input type) and the current version. Returns whether anything was reset.
bool upgradeSettingsVersion(SysInfo& info, int canvasType);

// After the file is read: an empty work folder becomes workFolder, and a tool without a preset of
// its own starts with the paint tool's.
void completeLoadedSettings(SysInfo& info, const std::string& workFolder);

// The settings path that remembers the preset of the tool; nullptr for ToolPresetSlot::None.
std::string* toolPresetPath(SysInfo& info, ToolPresetSlot slot);
// Remembers path as the tool's preset; a slot of None remembers nothing.
void rememberToolPreset(SysInfo& info, ToolPresetSlot slot, const std::string& path);

}  // namespace gesso
