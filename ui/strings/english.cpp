#include "ui/strings/english.h"

#include <array>

namespace gesso::english {

namespace {

// Only keys that do not read well as they stand (setting ids and a few command names) are here;
// English keys such as "Uniform" or "Export to PNG" are shown unchanged. The notes of failed
// saves and opens are the exception: every note text is in both tables, so neither language
// shows a reason in the other.
constexpr std::array kTable = std::to_array<StringEntry>({
    {"save as", "Save as"},
    {"pressure_scale", "Pressure Scale"},
    {"pressure_start", "Pressure Base"},
    {"paperScale", "Canvas Scale"},
    {"m_useHeightMapDraw", "Adhesion"},
    {"save", "Save"},
    {"light", "Light"},
    {"size", "Size"},
    {"blendRate", "Blend Ratio"},
    {"rate_a", "Blend Offset"},
    {"rate_b", "Blend Size"},
    {"rate_width", "Delicacy"},
    {"houdu", "Thickness"},
    {"m_smoothess", "Gloss"},
    {"_metallic", "Texture"},
    {"_ambient_occlusion", "Paint Volume"},
    {"_paper_ambient", "Canvas Brightness"},
    {"_paper_grain_scale", "Canvas Grain Scale"},
    {"_map_scale", "Canvas Scale"},
    {"grainScale", "Grain Scale"},
    {"grainLight", "Grain Depth"},
    {"grainType", "Grain Type"},
    {"grainRotate", "Grain Angle"},
    {"sideRate", "Paint Extrusion"},
    {"diluteRate", "Dilution"},
    {"m_paintScale", "Brush Scale"},
    {"p", "Thickness"},
    {"light_button", "Light X"},
    {"light_button_y", "Light Y"},
    {"rateGroup", "Color Mixing"},
    {"pressureGroup", "Random"},
    {"RotateGroup", "Brush Random"},
    {"shapeRotate", "Rotation"},
    {"shapeScale", "Scale"},
    {"paintRotate", "Rotation"},
    {"thicknessRate", "Viscosity"},
    {"m_drawWidth", "Size"},
    {"m_drawWidthStart", "Base Size"},
    {"_paintTypeRate", "Transparency"},
    {"Canvas Type", "Canvas Type"},
    {"auto light", "Dynamic Light"},
    {"loadFromPNG", "Import"},
    {"_paintType", "Brush Type"},
    {"paperMat_button", "Canvas Type"},
    // The notes of files that cannot be saved or opened, with their reasons, and of the layer limit.
    {"Save failed", "Save failed"},
    {"Cannot open", "Cannot open"},
    {"layer_limit", "Most layers reached"},
    {"reason_missing", "The file does not exist"},
    {"reason_folder", "It is a folder, not a file"},
    {"reason_bad_folder", "The folder cannot be used"},
    {"reason_permission", "No permission"},
    {"reason_read_only", "The disk is read-only"},
    {"reason_disk_full", "The disk is full"},
    {"reason_memory", "Not enough memory"},
    {"reason_unreadable", "The file cannot be read"},
    {"reason_too_many_layers", "Too many layers"},
    {"reason_too_large", "The picture is too large"},
    {"reason_truncated", "The file is incomplete"},
    {"reason_damaged", "The file is damaged"},
    {"reason_other", "An error occurred; the log says more"},
    // Why "New Canvas" refuses a size: each reason then the limit and its unit.
    {"sheet_size_whole", "the width and the height must be whole numbers above 0"},
    {"sheet_side_limit", "a side may be at most"},
    {"sheet_pixel_limit", "a sheet may hold at most"},
    {"pixels", "pixels"},
    // The colour picker's two panels.
    {"Colour Plane", "Colour plane"},
    {"Colour Sliders", "Sliders and palette"},
    // The settings pages: rows without a title of their own, notes of the system menu, the
    // new-sheet dialog and the program's page.
    {"m_shapePressureType", "Shape Pressure"},
    {"m_grainPressureType", "Grain Pressure"},
    {"m_paintPressureType", "Stroke Pressure"},
    {"saveReliefPNG", "Export with relief"},
    {"web_note", "gesso: a natural-media painting program. Its README comes with it."},
    {"webNote_title", "About gesso"},
    {"Licence", "Licence"},
    {"Pen", "Pen"},
    {"缩放类型", "Scale Type"},
});

}  // namespace

std::string getString(std::string_view key) { return std::string(findString(kTable, key).value_or(key)); }

std::span<const StringEntry> entries() { return kTable; }

}  // namespace gesso::english
