/*
 * Turns a screen density into a raster scale, and that with the icon's file name into a resource
 * name.
 */
#include "ui/icons/icon_sizes.h"

#include <cmath>

#include "ui/icons/icon_names.h"

namespace gesso {

int iconScaleForDpi(float dpi) {
    // Negated so that NaN, for which dpi > 0 is false, is caught too.
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = kIconBaseDpi;
    const float scale = std::floor(dpi / kIconBaseDpi + 0.5f);
    const int largest = static_cast<int>(kIconPixelSizes.size());
    if (scale < 1) return 1;
    // Limited while still a float: casting a value beyond int's range is undefined.
    if (scale > static_cast<float>(largest)) return largest;
    return static_cast<int>(scale);
}

std::string iconResourceName(std::string_view name, float dpi) {
    std::string resource = "icons/";
    resource += iconFileName(name);
    resource += '@';
    resource += std::to_string(iconScaleForDpi(dpi));
    resource += 'x';
    return resource;
}

}  // namespace gesso
