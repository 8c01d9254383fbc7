/*
 * Converts colours between RGB and hue, saturation and value, with the hue split into six sectors
 * of a turn. The way to HSV drops alpha, so the way back takes it as an argument.
 */
#include "canvas/colour_model.h"

#include <algorithm>
#include <cmath>

namespace gesso {

platform::Vec3 rgbToHsv(platform::Color c) {
    const float v = std::max({c.r, c.g, c.b});
    const float delta = v - std::min({c.r, c.g, c.b});
    const float s = v > 0 ? delta / v : 0;
    if (delta <= 0) return {0, 0, v};
    float h = 0;
    if (v == c.r)
        h = (c.g - c.b) / delta;
    else if (v == c.g)
        h = 2 + (c.b - c.r) / delta;
    else
        h = 4 + (c.r - c.g) / delta;
    h /= 6;
    // Red with more blue than green gives a negative hue: (1, 0, 0.5) yields -0.5 / 6, which wraps
    // to about 0.917.
    if (h < 0) h += 1;
    // (g - b) / delta may reach exactly 6 / 6 only through rounding; keep h below one turn.
    if (h >= 1) h -= 1;
    return {h, s, v};
}

platform::Color hsvToRgb(platform::Vec3 hsv, float alpha) {
    const float h = hsv.x, s = hsv.y, v = hsv.z;
    if (s <= 0) return {v, v, v, alpha};
    float sector = h * 6;
    // A hue of exactly 1 becomes sector 0 again, the same red as hue 0.
    if (sector >= 6) sector -= 6;
    const int i = static_cast<int>(std::floor(sector));
    const float f = sector - static_cast<float>(i);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

}  // namespace gesso
