#include "platform/records/json_record.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/log.h"

namespace platform {

OrderedJson floatToJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    // JSON numbers are doubles; the double nearest the float's shortest decimal prints as that
    // decimal, where the float itself widened to double would print all its binary digits.
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    if (error == std::errc()) {
        *end = '\0';
        double shortest = std::strtod(text, nullptr);
        // Reading goes text -> double -> float; guard that second rounding, and fall back to
        // the exact widened value (longer text, same float) in the rare case it would differ.
        if (static_cast<float>(shortest) == value) return shortest;
    }
    return static_cast<double>(value);
}

namespace detail {

void logSkippedKey(std::string_view what, const SkippedKey& key, const std::string& used) {
    // The key is one of the record's own names, so the line stays short whatever the file holds.
    logWarning(what, ": \"", key.name, "\" is not ", key.expected, "; ", used, " is used");
}

}  // namespace detail

Result<OrderedJson> parseJsonObject(std::string_view text) {
    OrderedJson json = OrderedJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return fail("not valid JSON");
    if (!json.is_object()) return fail("the JSON text is not an object");
    return json;
}

}  // namespace platform
