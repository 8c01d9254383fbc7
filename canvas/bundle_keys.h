#pragma once

#include <string>

namespace gesso {

// Keys of the shader bundle and of artwork files: settings whose defaults come with the build.
// The environment variables GESSO_BUNDLE_KEY and GESSO_ARTWORK_KEY replace the defaults; a
// value that is not a valid key is refused with a log line (that never shows the value) and the
// default is used. Each is read once, on first use.
std::string bundleKey();
std::string artworkKey();

enum class KeyCharacters { Any, Digits };

// The key in the environment variable, when it is set and is a key (32 bytes, of digits only
// where asked), otherwise the default.
std::string keyFromEnvironment(const char* variable, const std::string& defaultKey, KeyCharacters characters);

}  // namespace gesso
