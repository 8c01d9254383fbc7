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
    OrderedJson json;
    try {
        json = OrderedJson::parse(text.begin(), text.end());
    } catch (const OrderedJson::parse_error& e) {
        // e.byte counts from 1 at the character where reading stopped.
        return fail("not valid JSON (at character " + std::to_string(e.byte) + ")");
    } catch (const OrderedJson::exception&) {
        // The one other failure of parsing: a number beyond the range of a double (1e400).
        return fail("not valid JSON: a number is out of range");
    }
    if (!json.is_object()) return fail("the JSON text is not an object");
    return json;
}

}  // namespace platform
