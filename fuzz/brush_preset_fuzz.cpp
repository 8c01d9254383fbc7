// parseBrushPreset on arbitrary text: it must fail or give a brush that survives writing and
// reading again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "brushes/brush_preset_file.h"
#include "platform/core/log.h"
#include "platform/records/json_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setLogLevel(platform::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Result<gesso::data_info> read = gesso::parseBrushPreset(text, "fuzz");
    if (!read) return 0;
    platform::Result<gesso::data_info> again = gesso::parseBrushPreset(gesso::brushPresetJson(*read), "fuzz");
    if (!again || platform::toJson(*again) != platform::toJson(*read)) __builtin_trap();
    return 0;
}
