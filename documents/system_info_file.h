#pragma once

#include <string>
#include <string_view>

#include "documents/sys_info.h"
#include "platform/core/result.h"

namespace gesso {

// "systemInfo.json" in the persistent data folder.
std::string settingsFilePath();

// What reading the settings file gave.
struct SystemInfoLoad {
    enum class Outcome {
        Missing,  // no file, or an empty one: the start-up values stand
        Read,     // the record comes from the file
        Broken,   // the file could not be used: the start-up values stand, the file was moved aside
    };
    SysInfo record;
    Outcome outcome = Outcome::Missing;
};

// The settings record in a text: fails when it is not one JSON object; otherwise a fresh record
// filled from its keys, with the rules of loadSystemInfo() below. Warnings start with what.
platform::Result<SysInfo> parseSystemInfo(std::string_view text, const SysInfo& startupValues, std::string_view what);

// Reads the settings file. A file that holds a JSON object gives a fresh record filled from its
// keys (absent keys keep a fresh record's values, not the start-up ones). A key whose value has
// the wrong kind takes its start-up value, and an int outside its range is corrected
// (correctSettingsRanges), each with a warning. With no file, or an
// empty one, the result is startupValues. A file that cannot be read or is not a JSON object
// also leaves startupValues; it is renamed to "systemInfo.json.bad" (replacing an older one) so
// that the next save does not silently replace what the user had, and the case is logged.
SystemInfoLoad loadSystemInfo(const SysInfo& startupValues);
// The same with startupSystemInfo(computeWorkFolder()) as the start-up values.
SystemInfoLoad loadSystemInfo();

// Writes the whole file, replacing the old one, and logs the record's JSON.
platform::Status saveSystemInfo(const SysInfo& info);

}  // namespace gesso
