#pragma once

#include "platform/math/vec.h"

namespace gesso {

// The hexcone model, every component 0..1: hue as a share of a full turn (0 <= h < 1),
// saturation and value. Grey has hue 0 and saturation 0. Alpha is never touched.
platform::Vec3 rgbToHsv(platform::Color c);
platform::Color hsvToRgb(platform::Vec3 hsv, float alpha);

}  // namespace gesso
