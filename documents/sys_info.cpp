/*
 * Builds the settings record in memory and keeps it usable: start-up values, reset values, range
 * correction, version upgrade and the filling of empty paths. The functions share no state; each
 * works on the SysInfo it is given. A record from startupSystemInfo also serves as the defaults
 * from which correctSettingsRanges takes replacements. It has an empty ver_string, so it does not
 * count as current until upgradeSettingsVersion has stamped it.
 */
#include "documents/sys_info.h"

#include <algorithm>

#include "platform/core/log.h"

namespace gesso {

// Fields not set here, such as paper_type, m_paper_scale and the preset paths, keep the zero or
// empty value of a fresh record.
SysInfo startupSystemInfo(const std::string& workFolder) {
    SysInfo info;
    info.light_x = 0.68f;
    info.light_y = 0.5f;
    info.m_smoothess = 0.83f;
    info._metallic = 0.0f;
    info._ambient_occlusion = 0.719f;
    info._paper_grain_scale = 0.45f;
    info._map_scale = 0.79f;
    info._map_ambient = 0.5f;
    info.light_auto = 0;
    info.m_mapLevel = 0;
    info.pressure_scale = 1.0f;
    info.pressure_start = 0.0f;
    info.toolsType = 0;
    info.manualToolsType = 0;
    info.historyMegabytes = kHistoryMegabytesDefault;
    info.workPath = workFolder;
    return info;
}

void applyResetValues(SysInfo& info, int canvasType, InputTypeOnReset inputType) {
    info.light_auto = 0;
    info.m_mapLevel = 0;
    info.m_smoothess = 1.0f;
    info.light_x = 0.68f;
    info.light_y = 0.5f;
    info._ambient_occlusion = 1.0f;
    info._paper_grain_scale = 0.2f;
    info._map_scale = 0.6f;
    info._map_ambient = 0.6f;
    info.pressure_scale = 1.0f;
    info.pressure_start = 0.0f;
    // paper_type, m_paper_scale and the history budget are left as they were.
    info._metallic = canvasType == 2 ? 0.5f : 0.0f;
    if (inputType == InputTypeOnReset::Reset) info.manualToolsType = 0;
}

bool correctSettingsRanges(SysInfo& info, const SysInfo& defaults, std::string_view what) {
    bool changed = false;
    // Both bounds are inclusive. The replacement is not checked itself, so defaults must already
    // hold values within the ranges.
    auto correct = [&](const char* name, int& value, int low, int high, int replacement) {
        if (value >= low && value <= high) return;
        platform::logWarning(what, ": \"", name, "\" ", value, " is outside ", low, "..", high, "; ", replacement,
                             " is used");
        value = replacement;
        changed = true;
    };
    // A level of 7 becomes 3 and -2 becomes 0. The settings below are choices rather than amounts,
    // so they fall back to defaults instead of the nearest number.
    correct("m_mapLevel", info.m_mapLevel, 0, 3, std::clamp(info.m_mapLevel, 0, 3));
    correct("manualToolsType", info.manualToolsType, 0, 5, defaults.manualToolsType);
    correct("toolsType", info.toolsType, 0, 5, defaults.toolsType);
    correct("paper_type", info.paper_type, 0, 1, defaults.paper_type);
    correct("light_auto", info.light_auto, 0, 1, defaults.light_auto);
    // A file from before the budget: the key is absent, which is no fault.
    if (info.historyMegabytes == 0) info.historyMegabytes = defaults.historyMegabytes;
    // A budget of 0 was filled in just above without a warning or setting changed. A budget of 8
    // is below 16, so it is logged and replaced.
    correct("historyMegabytes", info.historyMegabytes, kHistoryMegabytesMin, kHistoryMegabytesMax,
            defaults.historyMegabytes);
    return changed;
}

bool isCurrentSettingsVersion(const SysInfo& info) { return info.ver_string == kSettingsVersion; }

// The versions are compared for equality, not order, so a newer version is reset too. A second
// call finds the current version and does nothing.
bool upgradeSettingsVersion(SysInfo& info, int canvasType) {
    if (isCurrentSettingsVersion(info)) return false;
    applyResetValues(info, canvasType, InputTypeOnReset::Keep);
    info.ver_string = kSettingsVersion;
    return true;
}

// The paint path is copied once; later changes to it do not reach the other tools. If it is empty
// too, they stay empty.
void completeLoadedSettings(SysInfo& info, const std::string& workFolder) {
    if (info.workPath.empty()) info.workPath = workFolder;
    if (info.m_daubPath.empty()) info.m_daubPath = info.m_drawPath;
    if (info.m_eraserPath.empty()) info.m_eraserPath = info.m_drawPath;
}

// The pointer leads into info itself, so it must not outlive that record.
std::string* toolPresetPath(SysInfo& info, ToolPresetSlot slot) {
    switch (slot) {
        case ToolPresetSlot::Paint:
            return &info.m_drawPath;
        case ToolPresetSlot::Smudge:
            return &info.m_daubPath;
        case ToolPresetSlot::Eraser:
            return &info.m_eraserPath;
        case ToolPresetSlot::None:
            return nullptr;
    }
    return nullptr;
}

void rememberToolPreset(SysInfo& info, ToolPresetSlot slot, const std::string& path) {
    if (std::string* target = toolPresetPath(info, slot)) *target = path;
}

}  // namespace gesso
