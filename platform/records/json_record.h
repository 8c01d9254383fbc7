#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/result.h"
#include "platform/records/record_fields.h"

namespace platform {

// Records (see record_fields.h) as JSON objects whose keys are the field names in declaration
// order. Field kinds: int, float, double, bool, std::string, Vec2/Vec3/Vec4/Color (objects of
// their components), nested records, and std::vector of any of these.
//
// Floats are written as the shortest decimal that reads back as the same 32-bit value (0.1f is
// written 0.1). Non-finite floats have no JSON form and are written as null.
//
// Reading fills the keys present and leaves every other field as it was. A key whose value has
// the wrong kind (a string for a number, a fraction or an out-of-range number for an int, an
// array with one bad element for a vector) is skipped and its field keeps its value, so one bad
// entry in a hand-edited file does not throw away the rest of it. Unknown keys are ignored.

using OrderedJson = nlohmann::ordered_json;

template <Record T>
OrderedJson toJsonValue(const T& record);
template <Record T>
void fromJsonValue(const OrderedJson& json, T& record);

// Compact text, one line.
template <Record T>
std::string toJson(const T& record);
// The same with two-space indentation, for files a person may read.
template <Record T>
std::string toJsonPretty(const T& record);
// Fails, leaving the record untouched, when the text is not one JSON object (a number beyond
// the range of a double makes it no JSON text).
template <Record T>
Status fromJson(std::string_view text, T& record);

// A key that was present with a value of the wrong kind, so that its field was left as it was.
struct SkippedKey {
    std::string name;
    std::string expected;  // "a number", "a whole number within range", "a string", ...
};

// fromJson that also names every key it skipped, in the record's field order.
template <Record T>
Status fromJson(std::string_view text, T& record, std::vector<SkippedKey>& skipped);

// fromJson for files a person may edit: every key of the wrong kind takes its field's value in
// defaults instead, with one warning each that starts with what (a file name, say).
template <Record T>
Status fromJsonWithDefaults(std::string_view text, T& record, const T& defaults, std::string_view what);

// The JSON number for a float: shortest round-trip decimal, or null when not finite.
OrderedJson floatToJson(float value);
// Parses text that must hold one JSON object.
Result<OrderedJson> parseJsonObject(std::string_view text);

namespace detail {

void logSkippedKey(std::string_view what, const SkippedKey& key, const std::string& used);

// Half an ulp above the largest float: the smallest magnitude that rounds to infinity.
inline constexpr double kFloatRoundingLimit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
OrderedJson valueToJson(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return value;
    else if constexpr (std::is_same_v<T, int>)
        return value;
    else if constexpr (std::is_same_v<T, float>)
        return floatToJson(value);
    else if constexpr (std::is_same_v<T, double>)
        return std::isfinite(value) ? OrderedJson(value) : OrderedJson(nullptr);
    else if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (IsVector<T>::value) {
        OrderedJson array = OrderedJson::array();
        for (const auto& element : value) array.push_back(valueToJson(element));
        return array;
    } else if constexpr (Record<T>)
        return toJsonValue(value);
    else
        static_assert(sizeof(T) == 0, "this field kind has no JSON form");
}

// Reads one value; false (and the target untouched) when the JSON has the wrong kind.
template <class T>
bool valueFromJson(const OrderedJson& json, T& target) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return false;
        target = json.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, int>) {
        if (json.is_number_unsigned()) {
            auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            target = static_cast<int>(value);
            return true;
        }
        if (json.is_number_integer()) {
            auto value = json.get<std::int64_t>();
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
            target = static_cast<int>(value);
            return true;
        }
        if (json.is_number_float()) {  // 3.0 is accepted as 3; 3.5 is not an int
            double value = json.get<double>();
            if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) ||
                std::trunc(value) != value)
                return false;
            target = static_cast<int>(value);
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<T, float>) {
        if (!json.is_number()) return false;
        double value = json.get<double>();
        // The shortest text of the largest float reads as a double a little above it; anything
        // that still rounds to a finite float is accepted.
        if (!(std::fabs(value) < kFloatRoundingLimit)) return false;
        target = static_cast<float>(value);
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!json.is_number()) return false;
        target = json.get<double>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return false;
        target = json.get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) return false;
        T elements;
        elements.reserve(json.size());
        for (const OrderedJson& item : json) {
            typename T::value_type element{};
            if (!valueFromJson(item, element)) return false;
            elements.push_back(std::move(element));
        }
        target = std::move(elements);
        return true;
    } else if constexpr (Record<T>) {
        if (!json.is_object()) return false;
        fromJsonValue(json, target);  // a nested record merges like the outer one
        return true;
    } else {
        static_assert(sizeof(T) == 0, "this field kind has no JSON form");
    }
}

// What a field of this kind takes, for messages.
template <class T>
const char* expectedKind() {
    if constexpr (std::is_same_v<T, bool>)
        return "true or false";
    else if constexpr (std::is_same_v<T, int>)
        return "a whole number within range";
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return "a number within range";
    else if constexpr (std::is_same_v<T, std::string>)
        return "a string";
    else if constexpr (IsVector<T>::value)
        return "a list";
    else
        return "an object";
}

template <Record T>
void readFields(const OrderedJson& json, T& record, std::vector<SkippedKey>* skipped) {
    if (!json.is_object()) return;
    auto readField = [&](const auto& field) {
        auto found = json.find(field.name);
        if (found == json.end()) return;
        if (!valueFromJson(*found, record.*(field.member)) && skipped)
            skipped->push_back({field.name, expectedKind<std::remove_cvref_t<decltype(record.*(field.member))>>()});
    };
    std::apply([&](const auto&... fields) { (readField(fields), ...); }, fieldsOf<T>());
}

// Strings are written as they are; bytes that are no UTF-8 (a path from a file system that does
// not use it) become U+FFFD rather than making the writer throw.
inline std::string dumpJson(const OrderedJson& json, int indent) {
    return json.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace detail

template <Record T>
OrderedJson toJsonValue(const T& record) {
    OrderedJson object = OrderedJson::object();
    std::apply(
        [&](const auto&... fields) { ((object[fields.name] = detail::valueToJson(record.*(fields.member))), ...); },
        fieldsOf<T>());
    return object;
}

template <Record T>
void fromJsonValue(const OrderedJson& json, T& record) {
    detail::readFields(json, record, nullptr);
}

template <Record T>
std::string toJson(const T& record) {
    return detail::dumpJson(toJsonValue(record), -1);
}

template <Record T>
std::string toJsonPretty(const T& record) {
    return detail::dumpJson(toJsonValue(record), 2);
}

template <Record T>
Status fromJson(std::string_view text, T& record) {
    Result<OrderedJson> json = parseJsonObject(text);
    if (!json) return json.error();
    fromJsonValue(*json, record);
    return {};
}

template <Record T>
Status fromJson(std::string_view text, T& record, std::vector<SkippedKey>& skipped) {
    Result<OrderedJson> json = parseJsonObject(text);
    if (!json) return json.error();
    detail::readFields(*json, record, &skipped);
    return {};
}

template <Record T>
Status fromJsonWithDefaults(std::string_view text, T& record, const T& defaults, std::string_view what) {
    std::vector<SkippedKey> skipped;
    if (Status read = fromJson(text, record, skipped); !read) return read;
    for (const SkippedKey& key : skipped) {
        std::string used;
        auto restore = [&](const auto& field) {
            if (key.name != field.name) return;
            record.*(field.member) = defaults.*(field.member);
            used = detail::dumpJson(detail::valueToJson(defaults.*(field.member)), -1);
        };
        std::apply([&](const auto&... fields) { (restore(fields), ...); }, fieldsOf<T>());
        detail::logSkippedKey(what, key, used);
    }
    return {};
}

}  // namespace platform
