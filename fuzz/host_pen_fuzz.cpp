// readHostPenEvent on arbitrary text: it must refuse it or give an event whose position is a
// whole-pixel position on some screen, and the text's log form must stay short.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "canvas/host_pen_event.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<gesso::HostPenEvent> e = gesso::readHostPenEvent(text)) {
        if (!(std::fabs(e->x) <= gesso::kMaxHostPenCoordinate) || !(std::fabs(e->y) <= gesso::kMaxHostPenCoordinate) ||
            !std::isfinite(e->p))
            __builtin_trap();
        // What the canvas does with it: whole pixels, flipped against a screen height.
        volatile int y = 4096 - static_cast<int>(e->y);
        static_cast<void>(y);
    }
    const std::string logged = gesso::clippedForLog(text);
    if (logged.size() > 240 || (size <= 200 && logged != text)) __builtin_trap();
    return 0;
}
