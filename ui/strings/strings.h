#pragma once

#include <string>
#include <string_view>

namespace gesso {

// The text of the key in the interface language: the Chinese table when the system language is
// Simplified Chinese, the English table in every other language (Traditional Chinese included).
// A key the table does not hold is shown as it stands. The language is asked at every call, so
// a change of the system language shows in the next text built.
std::string getString(std::string_view key);

}  // namespace gesso
