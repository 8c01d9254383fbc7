/*
 * Resolves each key by passing its environment variable and the build's default through one shared
 * check, then keeps the result in a function-local static. Later changes to the environment
 * therefore have no effect on a key already asked for.
 */
#include "canvas/bundle_keys.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cipher/aes_cipher.h"
#include "platform/core/log.h"

// The build's defaults, from the CMake cache variables of the same names (shaders/CMakeLists.txt).
#ifndef GESSO_DEFAULT_BUNDLE_KEY
#error "GESSO_DEFAULT_BUNDLE_KEY is not defined: the build passes the keys' defaults to this file"
#endif
#ifndef GESSO_DEFAULT_ARTWORK_KEY
#error "GESSO_DEFAULT_ARTWORK_KEY is not defined: the build passes the keys' defaults to this file"
#endif

namespace gesso {

std::string keyFromEnvironment(const char* variable, const std::string& defaultKey, KeyCharacters characters) {
    const char* value = std::getenv(variable);
    if (value == nullptr) return defaultKey;
    std::string key(value);
    // A variable that is set but empty is refused here with 0 bytes; the digit test below would
    // accept it, since all_of is true for an empty range.
    if (key.size() != platform::AesCipher::kKeyBytes) {
        platform::logWarning(variable, " is refused: a key has ", platform::AesCipher::kKeyBytes, " bytes, not ",
                             key.size(), "; the build's key is used");
        return defaultKey;
    }
    // Comparing with '0' and '9' directly keeps the test independent of the locale.
    if (characters == KeyCharacters::Digits &&
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        platform::logWarning(variable, " is refused: this key is made of ASCII digits; the build's key is used");
        return defaultKey;
    }
    return key;
}

std::string bundleKey() {
    static const std::string key = keyFromEnvironment("GESSO_BUNDLE_KEY", GESSO_DEFAULT_BUNDLE_KEY, KeyCharacters::Any);
    return key;
}

std::string artworkKey() {
    static const std::string key =
        keyFromEnvironment("GESSO_ARTWORK_KEY", GESSO_DEFAULT_ARTWORK_KEY, KeyCharacters::Digits);
    return key;
}

}  // namespace gesso
