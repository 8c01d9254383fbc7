#pragma once

// The texts that the button rows of the settings pages show for the state they stand for: a
// row named "render" says which paint model the brush has, "Engine" which drawing engine runs.

#include <optional>
#include <string>

namespace gesso {

class bufferTemp;

// The caption of the button row of that object name, localised; nothing for a row whose text
// does not follow the state (or a value outside the row's list).
std::optional<std::string> rowCaption(const bufferTemp& engine, const std::string& row);

}  // namespace gesso
