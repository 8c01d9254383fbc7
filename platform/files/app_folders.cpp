/*
 * Resolves the data and cache folders afresh on each request: an override wins, otherwise the path
 * is built from the current environment values. The result then passes through a creation step
 * that remembers the last path handled for that folder. Setting an override only stores the text,
 * so nothing is created until the path is next asked for.
 */
#include "platform/files/app_folders.h"

#include <cstdlib>
#include <utility>

#include "platform/core/log.h"
#include "platform/files/file_system.h"
#include "platform/system/application_name.h"

namespace platform {

namespace {

struct FolderSetting {
    std::string override;
    std::string createdPath;  // the path last created, so creation is tried once per path
};

FolderSetting g_dataFolder;
FolderSetting g_cacheFolder;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// XDG says a relative value is invalid and must be ignored.
bool usableBase(const std::string& value) { return !value.empty() && value.front() == '/'; }

std::string fallbackHome(const std::string& home) { return home.empty() ? std::string("/tmp") : home; }

// Records the path even when creation fails, so a failure is logged once and not retried until the
// path changes. Switching from one path to another and back tries the first again.
const std::string& ensureCreated(FolderSetting& setting, const std::string& path) {
    if (setting.createdPath != path) {
        if (Status made = createFolder(path); !made)
            logWarning("cannot create the folder ", path, ": ", made.message());
        setting.createdPath = path;
    }
    return setting.createdPath;
}

}  // namespace

// With home "/home/u", an unset or relative XDG value such as "data" gives "/home/u/.local/share/"
// plus the application name; an empty home puts the same tree under "/tmp".
std::string defaultDataPath(const std::string& xdgDataHome, const std::string& home) {
    if (usableBase(xdgDataHome)) return xdgDataHome + "/" + applicationName();
    return fallbackHome(home) + "/.local/share/" + applicationName();
}

std::string defaultCachePath(const std::string& xdgCacheHome, const std::string& home) {
    if (usableBase(xdgCacheHome)) return xdgCacheHome + "/" + applicationName();
    return fallbackHome(home) + "/.cache/" + applicationName();
}

std::string persistentDataPath() {
    std::string path = !g_dataFolder.override.empty()
                           ? g_dataFolder.override
                           : defaultDataPath(environment("XDG_DATA_HOME"), environment("HOME"));
    return ensureCreated(g_dataFolder, path);
}

std::string temporaryCachePath() {
    std::string path = !g_cacheFolder.override.empty()
                           ? g_cacheFolder.override
                           : defaultCachePath(environment("XDG_CACHE_HOME"), environment("HOME"));
    return ensureCreated(g_cacheFolder, path);
}

// The loop stops at one character, so "/data//" becomes "/data" while "/" stays whole.
void setPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    g_dataFolder.override = std::move(path);
}

void setTemporaryCachePath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    g_cacheFolder.override = std::move(path);
}

}  // namespace platform
