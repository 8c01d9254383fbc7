#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gesso {

// One pen event as the host activity sends it: {"what": code, "x": pixels from the left,
// "y": pixels from the top, "p": pressure}. Absent keys are 0.
struct HostPenEvent {
    int what = 0;
    float x = 0;
    float y = 0;
    float p = 0;
};

// Positions further than this from the screen's origin are no pen on any screen; refusing them
// keeps every later conversion to whole pixels within an int.
inline constexpr float kMaxHostPenCoordinate = 1.0e6f;

// The event, or nothing when the text is not one: not a JSON object, a key that is not a number,
// a number beyond the range of a double, a code beyond an int, a position that is not finite or
// beyond kMaxHostPenCoordinate, a pressure beyond a float.
std::optional<HostPenEvent> readHostPenEvent(std::string_view text);

// Outside text for a log line: at most about limit bytes (cut at a character boundary), with the
// whole length named when it is cut, so that a hostile text cannot make a huge line.
std::string clippedForLog(std::string_view text, std::size_t limit = 200);

}  // namespace gesso
