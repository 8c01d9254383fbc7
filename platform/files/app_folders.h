#pragma once

#include <string>

namespace platform {

// The two per-user folders of the program: persistent data (settings, artworks, brush presets)
// and the cache (exports and other files that may be lost). By default they follow the XDG base
// directories: $XDG_DATA_HOME/<name> (else ~/.local/share/<name>) and $XDG_CACHE_HOME/<name>
// (else ~/.cache/<name>), with the program's applicationName(). The command line may replace
// either. Paths come without a trailing "/"; the
// callers append "/lib/" and the like themselves. Each folder is created the first time it is
// asked for; a folder that cannot be created is logged and its path still returned, so that the
// later file operation reports the failure where it happens.
std::string persistentDataPath();
std::string temporaryCachePath();

// An empty path restores the default.
void setPersistentDataPath(std::string path);
void setTemporaryCachePath(std::string path);

// The defaults without any override, for the given environment values (empty = unset).
std::string defaultDataPath(const std::string& xdgDataHome, const std::string& home);
std::string defaultCachePath(const std::string& xdgCacheHome, const std::string& home);

}  // namespace platform
