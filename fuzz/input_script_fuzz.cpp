// parseInputScript on arbitrary text: it must fail with a line's message or give events whose
// frames never fall and whose numbers are within the ranges the format names.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/input/input_script.h"

namespace {

bool finite(platform::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setLogLevel(platform::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Result<platform::InputScript> script = platform::parseInputScript(text);
    if (!script) {
        if (script.message().rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    int frame = 0, line = 0;
    for (const platform::ScriptEvent& e : script->events()) {
        if (e.frame < frame || e.line <= line || !finite(e.position) || !std::isfinite(e.wheelDelta)) __builtin_trap();
        frame = e.frame;
        line = e.line;
        for (const platform::TouchSample& t : e.touches)
            if (!finite(t.position) || !(t.pressure >= 0 && t.pressure <= 1)) __builtin_trap();
        if (e.pen.present && (!finite(e.pen.position) || !(e.pen.pressure >= 0 && e.pen.pressure <= 1)))
            __builtin_trap();
    }
    if (script->lastFrame() != (script->events().empty() ? -1 : frame)) __builtin_trap();
    return 0;
}
