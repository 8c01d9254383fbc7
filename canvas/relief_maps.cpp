/*
 * Turns the pixels of a height target into 16-bit heights, and such heights into a resized height
 * map with a matching normal map. decodeHeights yields the row-by-row grid that makeReliefMaps
 * takes. That one first works out slopes on the source grid, then samples heights and slopes at
 * each output pixel, and normalises last.
 */
#include "canvas/relief_maps.h"

#include <algorithm>
#include <cmath>

namespace gesso {

std::vector<std::uint16_t> decodeHeights(const platform::Bytes& rgba) {
    std::vector<std::uint16_t> out(rgba.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = rgba.data() + i * 4;
        const bool blankClear = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 0;
        // Alpha 128 and blue 64 give 128 * 256 + 64 = 32832. Without the blank test a cleared
        // texel would read as 255 instead of 0.
        out[i] = blankClear ? 0 : static_cast<std::uint16_t>(p[3] << 8 | p[2]);
    }
    return out;
}

namespace {

// Bilinear lookup of a grid of values at a point in its texel coordinates (centres on whole
// numbers), clamped to the edges.
template <typename Get>
auto sampleBilinear(int width, int height, float x, float y, Get get) {
    // Clamping first keeps the coordinates from going negative, so the casts below round down. On
    // the last column x1 equals x0 and fx is 0, so nothing beyond the grid is read.
    x = std::clamp(x, 0.0f, static_cast<float>(width - 1));
    y = std::clamp(y, 0.0f, static_cast<float>(height - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto mix = [](auto a, auto b, float t) { return a * (1 - t) + b * t; };
    return mix(mix(get(x0, y0), get(x1, y0), fx), mix(get(x0, y1), get(x1, y1), fx), fy);
}

}  // namespace

ReliefMaps makeReliefMaps(int width, int height, const std::vector<std::uint16_t>& heights, int outWidth,
                          int outHeight) {
    ReliefMaps maps;
    // Sizes that are not positive, or a height count that does not match them, give empty maps
    // with width and height 0.
    if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 ||
        heights.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return maps;
    // Heights as 0 to 1, with the edge texels repeated outward, so the differences below may ask
    // for x = -1 or x = width.
    auto h = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return static_cast<float>(heights[static_cast<std::size_t>(y) * width + x]) / 65535.0f;
    };
    // Unnormalised normals at the canvas's resolution: (-dh/dx, -dh/dy, 1) scaled.
    std::vector<float> nx(heights.size()), ny(heights.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // Neighbours of 0.50 and 0.54 give -0.04 * 0.5 * 20 = -0.4: the normal leans away from
            // the rising side.
            nx[i] = -(h(x + 1, y) - h(x - 1, y)) * 0.5f * kReliefNormalStrength;
            ny[i] = -(h(x, y + 1) - h(x, y - 1)) * 0.5f * kReliefNormalStrength;
        }

    maps.width = outWidth;
    maps.height = outHeight;
    maps.heights.resize(static_cast<std::size_t>(outWidth) * outHeight);
    maps.normals = platform::Image(outWidth, outHeight);
    const float sx = static_cast<float>(width) / static_cast<float>(outWidth);
    const float sy = static_cast<float>(height) / static_cast<float>(outHeight);
    auto toByte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f));
    };
    for (int oy = 0; oy < outHeight; ++oy)
        for (int ox = 0; ox < outWidth; ++ox) {
            // Maps pixel centre to pixel centre. Going from 4 columns to 2, sx is 2 and column 0
            // lands on 0.5, halfway between texels 0 and 1. When enlarging, the first column falls
            // below 0 and the sampler clamps it.
            const float x = (static_cast<float>(ox) + 0.5f) * sx - 0.5f;
            const float y = (static_cast<float>(oy) + 0.5f) * sy - 0.5f;
            const float value = sampleBilinear(width, height, x, y, h);
            maps.heights[static_cast<std::size_t>(oy) * outWidth + ox] =
                static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535.0f));
            // These lookups do no clamping of their own; they rely on sampleBilinear passing only
            // indices inside the grid.
            auto at = [&](const std::vector<float>& grid) {
                return [&grid, width](int gx, int gy) { return grid[static_cast<std::size_t>(gy) * width + gx]; };
            };
            const float a = sampleBilinear(width, height, x, y, at(nx));
            const float b = sampleBilinear(width, height, x, y, at(ny));
            // The 1 is the z part, so the length is at least 1 and the divisions hold on flat
            // paper too. Slopes -0.4 and 0 give a length of about 1.077 and the bytes 80, 128,
            // 246.
            const float length = std::sqrt(a * a + b * b + 1.0f);
            std::uint8_t* p = maps.normals.at(ox, oy);
            p[0] = toByte(a / length);
            p[1] = toByte(b / length);
            p[2] = toByte(1.0f / length);
            p[3] = 255;
        }
    return maps;
}

}  // namespace gesso
