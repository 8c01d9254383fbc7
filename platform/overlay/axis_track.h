#pragma once

#include <algorithm>

#include "platform/math/vec.h"

namespace platform {

// The directions a slider or scroll bar runs in: where its minimum value is.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// The line a handle's centre travels along in screen pixels, shared by sliders and scroll
// bars: a handle of length h in a rectangle of span L moves from min + h/2 to max - h/2, so
// it never leaves the rectangle, and the fraction 0..1 is its place on that line.
struct AxisTrack {
    bool vertical = false;
    bool reversed = false;
    float start = 0;   // screen coordinate of the handle centre at fraction 0 (before reversal)
    float length = 0;  // travel of the handle centre
    float handle = 0;  // handle length in pixels
    float crossMin = 0, crossSize = 0;

    static AxisTrack of(const Rect& screen, SliderDirection direction, float handlePixels) {
        AxisTrack t;
        t.vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
        t.reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
        const float min = t.vertical ? screen.y : screen.x;
        const float span = t.vertical ? screen.height : screen.width;
        t.handle = std::clamp(handlePixels, 0.0f, std::max(span, 0.0f));
        t.start = min + t.handle * 0.5f;
        t.length = std::max(span - t.handle, 0.0f);
        t.crossMin = t.vertical ? screen.x : screen.y;
        t.crossSize = t.vertical ? screen.width : screen.height;
        return t;
    }

    float along(Vec2 p) const { return vertical ? p.y : p.x; }

    // Fraction 0..1 for a handle centre at screen coordinate c.
    float fractionAt(float c) const {
        if (length <= 0) return 0;
        const float t = std::clamp((c - start) / length, 0.0f, 1.0f);
        return reversed ? 1 - t : t;
    }
    float centreAt(float fraction) const {
        const float t = reversed ? 1 - fraction : fraction;
        return start + t * length;
    }
    // The handle's rectangle for a fraction.
    Rect handleRect(float fraction) const {
        const float c = centreAt(fraction);
        return vertical ? Rect{crossMin, c - handle * 0.5f, crossSize, handle}
                        : Rect{c - handle * 0.5f, crossMin, handle, crossSize};
    }
    bool onHandle(Vec2 p, float fraction) const {
        const float c = centreAt(fraction);
        return std::abs(along(p) - c) <= handle * 0.5f;
    }
};

}  // namespace platform
