/*
 * Saves brushes as numbered JSON files and loads them back. A save builds a prefix, makes its
 * folder, picks a number and writes the record there. A load runs the other way: it fetches the
 * text from the brush package or the file system, parses it over a fresh record, then puts the
 * current size and tool back. Failures travel up as results, and the current brush is only read,
 * so a failed load leaves it untouched.
 */
#include "brushes/brush_preset_file.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/files/app_folders.h"
#include "platform/files/bytes.h"
#include "platform/files/file_system.h"
#include "platform/records/json_record.h"
#include "platform/resources/asset_package.h"

namespace gesso {

namespace {

constexpr const char* kEditorPresetPrefix = "Assets/New Folder/draw/draw";

// The folder part of a prefix such as ".../draw/draw".
std::string folderOfPrefix(const std::string& prefix) {
    std::string::size_type slash = prefix.rfind('/');
    // The slash stays, so "Assets/New Folder/draw/draw" gives "Assets/New Folder/draw/". A prefix
    // without a slash gives an empty string, for which saveNewBrushPreset skips making a folder.
    return slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
}

}  // namespace

bool isBuiltInPresetPath(std::string_view path) {
    return path.substr(0, kBuiltInPresetPrefix.size()) == kBuiltInPresetPrefix;
}

std::string brushPresetPrefix(BrushPresetPlace place) {
    if (place == BrushPresetPlace::EditorAssets) return kEditorPresetPrefix;
    return platform::persistentDataPath() + "/draw/draw";
}

std::string brushPresetPath(const std::string& prefix, int number) { return prefix + std::to_string(number) + ".json"; }

int nextBrushPresetNumber(const std::string& prefix) {
    int number = 0;
    while (platform::fileExists(brushPresetPath(prefix, number)) && number + 1 < kBrushPresetCap) ++number;
    // The loop stops at 699 even when that file exists, so this last test is what yields 700. With
    // draw0 and draw2 present and draw1 missing the result is 1: gaps are filled first.
    if (platform::fileExists(brushPresetPath(prefix, number))) ++number;
    return number;
}

std::string brushPresetJson(const data_info& info) { return platform::toJsonPretty(info); }

platform::Status writeBrushPreset(const std::string& path, const data_info& info) {
    return platform::writeTextFile(path, brushPresetJson(info));
}

platform::Result<std::string> saveNewBrushPreset(const data_info& info, BrushPresetPlace place) {
    std::string prefix = brushPresetPrefix(place);
    std::string folder = folderOfPrefix(prefix);
    if (!folder.empty()) {
        // The folder comes before the write, because writeBrushPreset does not create it.
        if (platform::Status made = platform::createFolder(folder); !made) return platform::fail(made.message());
    }
    std::string path = brushPresetPath(prefix, nextBrushPresetNumber(prefix));
    if (platform::Status written = writeBrushPreset(path, info); !written) return platform::fail(written.message());
    return path;
}

platform::Result<std::string> readBrushPresetText(const std::string& path, const platform::AssetPackage* brushes) {
    if (brushes != nullptr && isBuiltInPresetPath(path)) {
        // The package knows its entries without the prefix: "data:draw0" is looked up as "draw0".
        std::string_view name = std::string_view(path).substr(kBuiltInPresetPrefix.size());
        platform::Result<platform::Bytes> text = brushes->text(name);
        if (!text) return platform::fail("the brush package holds no preset " + std::string(name));
        return platform::textOf(*text);
    }
    return platform::readTextFile(path);
}

platform::Result<data_info> parseBrushPreset(std::string_view text, std::string_view what) {
    data_info info;
    if (platform::Status read = platform::fromJsonWithDefaults(text, info, data_info{}, what); !read)
        return platform::fail(read.message());
    return info;
}

platform::Result<LoadedBrush> brushFromPreset(const data_info& current, std::string_view text, std::string_view what) {
    platform::Result<data_info> parsed = parseBrushPreset(text, what);
    if (!parsed) return parsed.error();
    // The slot comes from the tool in use, not from the tool code in the preset. With tool 3 and
    // size 40 active, a preset holding tool 0 and size 200 yields slot Smudge, tool 3 and size 40.
    LoadedBrush loaded{std::move(*parsed), toolPresetSlot(current.m_toolsType)};
    loaded.info.size = current.size;
    loaded.info.m_toolsType = current.m_toolsType;
    return loaded;
}

platform::Result<LoadedBrush> loadBrushPreset(const data_info& current, const std::string& path,
                                              const platform::AssetPackage* brushes) {
    platform::Result<std::string> text = readBrushPresetText(path, brushes);
    if (!text) {
        platform::logWarning("brush preset ", path, " not loaded: ", text.message());
        return text.error();
    }
    // The path goes into the label so that warnings about single keys name the preset they came
    // from.
    platform::Result<LoadedBrush> loaded = brushFromPreset(current, *text, "brush preset " + path);
    if (!loaded) {
        platform::logWarning("brush preset ", path, " not loaded, it is not a JSON object: ", loaded.message());
        return loaded.error();
    }
    return loaded;
}

}  // namespace gesso
