/*
 * Translates the icon name "floder" to "folder"; others pass through unchanged.
 */
#include "ui/icons/icon_names.h"

namespace gesso {

std::string_view iconFileName(std::string_view name) {
    if (name == "floder") return "folder";
    return name;
}

}  // namespace gesso
