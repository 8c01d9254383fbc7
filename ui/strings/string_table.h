#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace gesso {

// One entry of a language table: the lookup key and the text shown for it.
struct StringEntry {
    std::string_view key;
    std::string_view text;
};

// The text of the first entry whose key equals the given one exactly (case and spaces count),
// or nothing when the table does not hold the key.
std::optional<std::string_view> findString(std::span<const StringEntry> table, std::string_view key);

}  // namespace gesso
