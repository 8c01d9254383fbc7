#pragma once

#include <memory>
#include <vector>

#include "platform/math/vec.h"

namespace platform {

class Material;
class Texture;

// One rectangle to draw, in screen pixels with the origin at the bottom left. It shows a
// texture, a page of the glyph atlas or (with neither) plain colour, tinted by `color`; a
// material, when given, draws it instead of the overlay's own program.
struct OverlayQuad {
    Rect screen;
    Rect uv{0, 0, 1, 1};
    Color color{1, 1, 1, 1};
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<const Material> material;
    // >= 0: a glyph; `atlas` is its pixel rectangle on that atlas page, and uv is derived from
    // the page's size when drawn, because the atlas can grow while a frame is being built.
    int atlasPage = -1;
    PixelRect atlas;
};

// The quads of one overlay pass in drawing order. Built on the CPU, so what the overlay would
// draw can be checked without a GPU.
struct OverlayDrawList {
    std::vector<OverlayQuad> quads;

    void clear() { quads.clear(); }
    bool empty() const { return quads.empty(); }
};

}  // namespace platform
