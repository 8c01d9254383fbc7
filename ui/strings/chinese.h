#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui/strings/string_table.h"

// The Simplified Chinese texts of the interface.
namespace gesso::chinese {

// The text for the key, or the key itself when this table does not hold it.
std::string getString(std::string_view key);

// Every entry, in lookup order.
std::span<const StringEntry> entries();

}  // namespace gesso::chinese
