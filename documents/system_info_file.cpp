/*
 * Moves the settings record between its JSON file and memory. Loading checks that the file exists,
 * reads it, sets blank text apart, then parses and range-corrects the record; the first step that
 * fails decides the outcome, and the start-up values stand in for the record. Text that cannot be
 * used passes through moveAside before the load returns, because saving writes to the same path.
 */
#include "documents/system_info_file.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "documents/work_folder.h"
#include "platform/core/log.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/records/json_record.h"

namespace gesso {

namespace {

// Empty text counts as blank, since all_of is true for an empty range. The cast is needed because
// isspace is undefined for negative char values.
bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

// Keeps an unusable settings file where the user (or support) can still find it.
void moveAside(const std::string& path, const std::string& reason) {
    std::string kept = path + ".bad";
    // A failed move is only logged and does not stop the load; the file then stays at its old
    // path.
    if (platform::Status moved = platform::moveFile(path, kept); !moved) {
        platform::logWarning("the settings file ", path, " cannot be used (", reason, ") nor moved aside (",
                             moved.message(), "); starting with the default settings");
        return;
    }
    platform::logWarning("the settings file ", path, " cannot be used (", reason,
                         "); starting with the default settings, the old file is kept as ", kept);
}

}  // namespace

std::string settingsFilePath() { return platform::persistentDataPath() + "/systemInfo.json"; }

platform::Result<SysInfo> parseSystemInfo(std::string_view text, const SysInfo& startupValues, std::string_view what) {
    // Absent keys keep a fresh record's values; a key of the wrong kind takes the start-up value,
    // as if the file did not hold it at all, and is logged.
    SysInfo read;
    // read starts as a fresh record, not as a copy of startupValues: a file without "m_smoothess"
    // gives 0, not the start-up 0.83.
    if (platform::Status parsed = platform::fromJsonWithDefaults(text, read, startupValues, what); !parsed)
        return platform::fail(parsed.message());
    correctSettingsRanges(read, startupValues, what);
    return read;
}

SystemInfoLoad loadSystemInfo(const SysInfo& startupValues) {
    std::string path = settingsFilePath();
    // Tested before reading, so that a first run counts as Missing and not as a broken file to be
    // moved aside.
    if (!platform::fileExists(path)) return {startupValues, SystemInfoLoad::Outcome::Missing};

    platform::Result<std::string> text = platform::readTextFile(path);
    if (!text) {
        moveAside(path, text.message());
        return {startupValues, SystemInfoLoad::Outcome::Broken};
    }
    // Blank text would fail as JSON and be moved aside; returning here leaves the file where it
    // is.
    if (isBlank(*text)) return {startupValues, SystemInfoLoad::Outcome::Missing};

    platform::Result<SysInfo> read = parseSystemInfo(*text, startupValues, "settings file " + path);
    if (!read) {
        moveAside(path, "not a JSON object: " + read.message());
        return {startupValues, SystemInfoLoad::Outcome::Broken};
    }
    return {std::move(*read), SystemInfoLoad::Outcome::Read};
}

SystemInfoLoad loadSystemInfo() { return loadSystemInfo(startupSystemInfo(computeWorkFolder())); }

// A failure is logged here and also returned, so a caller need not log it again.
platform::Status saveSystemInfo(const SysInfo& info) {
    std::string json = platform::toJsonPretty(info);
    platform::logDebug("saveSystemInfo: ", platform::toJson(info));
    platform::Status written = platform::writeTextFile(settingsFilePath(), json);
    if (!written) platform::logWarning("the settings were not saved: ", written.message());
    return written;
}

}  // namespace gesso
