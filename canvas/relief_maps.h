#pragma once

#include <cstdint>
#include <vector>

#include "platform/files/bytes.h"
#include "platform/image/image.h"

namespace gesso {

// The relief of a painting as data for other programs: its height as 16-bit values (0 bare
// paper, 65535 the thickest paint a height target holds) and a tangent-space normal map in the
// convention of the common 3D tools (+X right, +Y up, blue out of the surface). Both are bottom
// row first, as the canvas's targets are.
struct ReliefMaps {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> heights;
    platform::Image normals;
};

// The slope of the normal map per unit of height change per canvas texel: the paper material's
// at a whole-canvas zoom, so a stroke's edges tilt as they do on screen then.
inline constexpr float kReliefNormalStrength = 20.0f;

// The 16-bit heights of a height target's RGBA8 pixels (low byte in blue, high byte in alpha). A
// texel as a composite is cleared, (1, 1, 1, 0), is bare paper: 0.
std::vector<std::uint16_t> decodeHeights(const platform::Bytes& rgba);

// The maps of width x height heights, resampled to outWidth x outHeight (bilinear, from the
// 16-bit values, so neither map has 8-bit steps). The normals come from central differences of
// the heights at the canvas's own resolution.
ReliefMaps makeReliefMaps(int width, int height, const std::vector<std::uint16_t>& heights, int outWidth,
                          int outHeight);

}  // namespace gesso
