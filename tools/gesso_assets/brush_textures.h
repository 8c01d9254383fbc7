#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/image/image.h"

namespace gesso_assets {

// The built-in brush textures: tip shapes in the resource folder "shape", grains and paint-stroke
// textures in "grain", each kBrushTextureSize square, loaded by the program as "shape/<name>" and
// "grain/<name>".
//
// In every texture x runs along the stroke and y across it (the dab turns the tip and the
// paint-stroke texture to the travel direction), and the origin is the bottom-left pixel, as the
// GPU sees it after upload.
//
//   Tip          white paint on black; the corner pixels (0, 0) and (1, 1) are black, which makes the
//                program prepare the shape as it is. The tip stays inside a circle of 0.46 of the
//                side around the centre, so it never reaches the border when it is turned.
//   InvertedTip  the same with the values inverted: dark paint on white, so the light corner
//                makes the program invert it back when it prepares the shape.
//   Grain        grey height (dark pits, light tops) that tiles: opposite edges join seamlessly.
//   PaintStroke  bristle streaks along x, tiling like the grains.
//
// All are deterministic: a texture is a function of its name and the seed only (integer hashing
// and plain double arithmetic, no library random numbers), so a build writes the same bytes on
// every run.
constexpr int kBrushTextureSize = 1024;

enum class BrushTextureKind { Tip, InvertedTip, Grain, PaintStroke };

struct BrushTexture {
    std::string_view name;  // lowercase ASCII letters, digits and underscores
    BrushTextureKind kind;
    std::string_view description;
    // Fills the height field (kBrushTextureSize squared, row y at y * size, values 0..1 where
    // 1 is paint or a grain top) from the texture's own seed.
    void (*make)(std::vector<float>& field, std::uint32_t seed);
};

// "shape" for tips, "grain" for grains and paint-stroke textures.
std::string_view brushTextureFolder(BrushTextureKind kind);
// folder + "/" + name: the resource name of the texture.
std::string brushTextureResource(const BrushTexture& texture);

// Every texture, in a fixed order.
std::span<const BrushTexture> brushTextures();
const BrushTexture* findBrushTexture(std::string_view resource);

// The texture as an opaque RGBA image with equal red, green and blue.
platform::Image makeBrushTexture(const BrushTexture& texture, std::uint32_t seed);

// Writes every texture as <root>/<folder>/<name>.png, making the folders.
platform::Status writeBrushTextures(const std::string& root, std::uint32_t seed);

}  // namespace gesso_assets
