#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The platform a run reports. The program's tables choose assets and folders by it, so a run can
// be told to report another one (the command line's --platform) to exercise those paths here.
enum class RuntimePlatform {
    Android,
    IPhone,
    WindowsPlayer,
    WindowsDevelopmentHost,
    MacPlayer,
    MacDevelopmentHost,
    Linux,  // and any other system: "none of the above" in the program's tables
};

// The platform of this build unless overridden.
RuntimePlatform runtimePlatform();
void setRuntimePlatform(std::optional<RuntimePlatform> platform);  // nullopt restores the build's

// "android", "ios", "windows", "windows-dev", "macos", "macos-dev", "linux" (any case).
std::optional<RuntimePlatform> parseRuntimePlatform(std::string_view option);
std::string_view runtimePlatformName(RuntimePlatform platform);

constexpr bool isWindows(RuntimePlatform p) {
    return p == RuntimePlatform::WindowsPlayer || p == RuntimePlatform::WindowsDevelopmentHost;
}
constexpr bool isMac(RuntimePlatform p) {
    return p == RuntimePlatform::MacPlayer || p == RuntimePlatform::MacDevelopmentHost;
}
constexpr bool isMobile(RuntimePlatform p) { return p == RuntimePlatform::Android || p == RuntimePlatform::IPhone; }

}  // namespace platform
