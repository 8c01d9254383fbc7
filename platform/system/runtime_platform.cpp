/*
 * Answers which platform the run reports: the override when one is set, otherwise the choice the
 * preprocessor made at build time. One table serves both directions, from option text to platform
 * and from platform to display name. The override is a plain global without a lock, so set it
 * before other threads ask.
 */
#include "platform/system/runtime_platform.h"

#include <algorithm>
#include <cctype>
#include <string>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace platform {

namespace {

std::optional<RuntimePlatform> g_override;

// The two development hosts are not among these results; a run reports them only through
// setRuntimePlatform().
constexpr RuntimePlatform buildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return RuntimePlatform::IPhone;
#else
    return RuntimePlatform::MacPlayer;
#endif
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::Linux;
#endif
}

struct PlatformName {
    RuntimePlatform platform;
    std::string_view option;
    std::string_view name;
};

// The option column must stay in lower case, because the parser lowers its input before comparing.
// A new platform needs a row here, or it cannot be parsed and its name falls back to "Linux".
constexpr PlatformName kNames[] = {
    {RuntimePlatform::Android, "android", "Android"},
    {RuntimePlatform::IPhone, "ios", "iOS"},
    {RuntimePlatform::WindowsPlayer, "windows", "Windows"},
    {RuntimePlatform::WindowsDevelopmentHost, "windows-dev", "Windows development host"},
    {RuntimePlatform::MacPlayer, "macos", "macOS"},
    {RuntimePlatform::MacDevelopmentHost, "macos-dev", "macOS development host"},
    {RuntimePlatform::Linux, "linux", "Linux"},
};

}  // namespace

RuntimePlatform runtimePlatform() { return g_override.value_or(buildPlatform()); }

void setRuntimePlatform(std::optional<RuntimePlatform> platform) { g_override = platform; }

std::optional<RuntimePlatform> parseRuntimePlatform(std::string_view option) {
    std::string lower(option);
    // The lambda takes unsigned char because tolower() is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const PlatformName& entry : kNames)
        if (entry.option == lower) return entry.platform;
    return std::nullopt;
}

std::string_view runtimePlatformName(RuntimePlatform platform) {
    for (const PlatformName& entry : kNames)
        if (entry.platform == platform) return entry.name;
    return "Linux";
}

}  // namespace platform
