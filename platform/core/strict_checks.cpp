/*
 * Treats an unset or empty variable and exactly "0" as off, and other text, even "00", as on.
 */
#include "platform/core/strict_checks.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool strictChecksRequested() {
    static const bool strict = [] {
        const char* value = std::getenv("GESSO_STRICT");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return strict;
}

}  // namespace platform
