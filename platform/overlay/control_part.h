#pragma once

#include <memory>

#include "platform/math/vec.h"
#include "platform/overlay/draw_list.h"

namespace platform {

// The look of one part of a control (a track, a fill, a handle): a colour and an optional
// texture stretched over the part.
struct ControlPart {
    Color color{1, 1, 1, 1};
    std::shared_ptr<const Texture> texture;

    void addTo(OverlayDrawList& list, const Rect& screen) const {
        if (color.a <= 0 || screen.width <= 0 || screen.height <= 0) return;
        OverlayQuad q;
        q.screen = screen;
        q.color = color;
        q.texture = texture;
        list.quads.push_back(std::move(q));
    }
};

}  // namespace platform
