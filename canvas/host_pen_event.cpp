#include "canvas/host_pen_event.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace gesso {

std::optional<HostPenEvent> readHostPenEvent(std::string_view text) {
    // Without exceptions a number beyond a double fails the parse like any other fault.
    const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    // Each value is checked as a double, before any narrowing conversion could be undefined.
    auto number = [&](const char* key, double limit, double& into) {
        const auto found = j.find(key);
        if (found == j.end()) return true;
        if (!found->is_number()) return false;
        into = found->get<double>();
        return std::fabs(into) <= limit;
    };
    constexpr double kIntLimit = static_cast<double>(std::numeric_limits<int>::max());
    constexpr double kFloatLimit = static_cast<double>(std::numeric_limits<float>::max());
    double what = 0, x = 0, y = 0, p = 0;
    if (!number("what", kIntLimit, what) || !number("x", kMaxHostPenCoordinate, x) ||
        !number("y", kMaxHostPenCoordinate, y) || !number("p", kFloatLimit, p))
        return std::nullopt;
    return HostPenEvent{static_cast<int>(what), static_cast<float>(x), static_cast<float>(y), static_cast<float>(p)};
}

std::string clippedForLog(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit;
    // Back off over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace gesso
