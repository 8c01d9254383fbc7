// parseSystemInfo on arbitrary text: it must fail or give settings whose ints are in range, and
// what it gives must survive writing and reading again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/sys_info.h"
#include "documents/system_info_file.h"
#include "platform/core/log.h"
#include "platform/records/json_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setLogLevel(platform::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const gesso::SysInfo startup = gesso::startupSystemInfo("/work/");
    platform::Result<gesso::SysInfo> read = gesso::parseSystemInfo(text, startup, "fuzz");
    if (!read) return 0;
    gesso::SysInfo corrected = *read;
    if (gesso::correctSettingsRanges(corrected, startup, "fuzz")) __builtin_trap();

    const std::string written = platform::toJsonPretty(*read);
    platform::Result<gesso::SysInfo> again = gesso::parseSystemInfo(written, startup, "fuzz");
    if (!again || platform::toJson(*again) != platform::toJson(*read)) __builtin_trap();
    return 0;
}
