#include "ui/strings/string_table.h"

namespace gesso {

std::optional<std::string_view> findString(std::span<const StringEntry> table, std::string_view key) {
    // A linear scan keeps "first entry wins" obvious; the tables hold about a hundred entries and
    // are asked a few times per layout, far from any hot path.
    for (const StringEntry& entry : table)
        if (entry.key == key) return entry.text;
    return std::nullopt;
}

}  // namespace gesso
