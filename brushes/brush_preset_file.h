#pragma once

#include <string>
#include <string_view>

#include "brushes/data_info.h"
#include "platform/core/result.h"

namespace platform {
class AssetPackage;
}

namespace gesso {

// Brush presets are a data_info written as one JSON object. Built-in presets are text entries of
// the brush package, addressed "data:" + name; the user's own are files "draw<k>.json" in the
// "/draw/" folder of the persistent data folder.

inline constexpr std::string_view kBuiltInPresetPrefix = "data:";
inline constexpr std::string_view kDefaultPaintBrushPath = "data:draw0";
// New preset files take the first free number below this; at the cap the file with this number
// is written, and overwritten by every later save.
inline constexpr int kBrushPresetCap = 700;

// Development runs keep new presets in the project's assets instead of the user's data.
enum class BrushPresetPlace { UserData, EditorAssets };

bool isBuiltInPresetPath(std::string_view path);

// The path of preset files up to the number: "<persistent data>/draw/draw", or
// "Assets/New Folder/draw/draw" for the editor.
std::string brushPresetPrefix(BrushPresetPlace place);
std::string brushPresetPath(const std::string& prefix, int number);

// The first number from 0 whose file does not exist, if below the cap; else the cap.
int nextBrushPresetNumber(const std::string& prefix);

std::string brushPresetJson(const data_info& info);

// Creates the preset folder when missing and writes the record to the next free preset file;
// the result is that file's path.
platform::Result<std::string> saveNewBrushPreset(const data_info& info, BrushPresetPlace place);
// Writes the record over the file at path (its folder must exist).
platform::Status writeBrushPreset(const std::string& path, const data_info& info);

// The text of a preset: a "data:" path from the brush package when one is loaded, any other path
// (or a "data:" path with no package loaded) from the file system.
platform::Result<std::string> readBrushPresetText(const std::string& path, const platform::AssetPackage* brushes);

// A preset as a record: the keys present are read, every other field keeps the value of a fresh
// record. A key whose value has the wrong kind keeps it too, with one warning each that starts
// with what. Fails when the text is not one JSON object.
platform::Result<data_info> parseBrushPreset(std::string_view text, std::string_view what = "brush preset");

// Loading a preset replaces the whole brush except what belongs to the session: the tip size and
// the active tool. slot names the settings path in which the caller remembers the preset, chosen
// by the tool that stays active.
struct LoadedBrush {
    data_info info;
    ToolPresetSlot slot = ToolPresetSlot::Paint;
};
platform::Result<LoadedBrush> brushFromPreset(const data_info& current, std::string_view text,
                                              std::string_view what = "brush preset");

// Reads and applies the preset at path as brushFromPreset(). A missing or unreadable preset, or
// one that is not a JSON object, fails with the reason, which is also logged; the caller then
// keeps its brush as it is.
platform::Result<LoadedBrush> loadBrushPreset(const data_info& current, const std::string& path,
                                              const platform::AssetPackage* brushes);

}  // namespace gesso
