#include "platform/system/application_name.h"

#include <errno.h>

#include <cassert>
#include <utility>

namespace platform {

namespace {

std::string g_applicationName;

}  // namespace

void setApplicationName(std::string name) {
    // The name becomes a folder name: one plain path component.
    assert(!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..");
    g_applicationName = std::move(name);
}

std::string applicationName() {
    if (!g_applicationName.empty()) return g_applicationName;
    // glibc's copy of the executable's file name, as it was started.
    return program_invocation_short_name;
}

}  // namespace platform
