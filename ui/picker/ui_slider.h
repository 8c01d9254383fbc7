#pragma once

// The slider of the painting screen, one class for all of them (brush size, thickness, opacity,
// dilution): a screen-mapped track of m_rect with a round knob, its value 0..1 in m_speed, the
// pointer's place along the track taken as the value. Horizontal (m_direction 0, growing to
// the right) or vertical (1, growing upwards); the track hangs down and right from the slider's
// position (pivot (0, 1)).

#include "ui/panels/ui_touch.h"

namespace gesso {

class ui_slider : public ui_touch {
public:
    void start() override;
    // No glide.
    void frameStep() override {}
    using ui_touch::relist;
    void relist() override;
    void onMouse(float x, float y, int type, int tools) override;

    bool isPanel() const override { return true; }
    bool isSlider() const override { return true; }
    float value() const override { return m_speed; }
    void setValue(float v) override { m_speed = v; }
    platform::Vec2 extent() const override { return {m_rect.width, m_rect.height}; }

    // The knob's centre in the slider's own units for a value, on a track of w x h.
    static platform::Vec2 knobPosition(int direction, float value, float w, float h);
    // The value under the pointer (pixels), from the bounds of the last layout.
    float valueAt(float x, float y) const;

    // What the slider draws on the screen, in pixels (origin bottom left): the track, and the
    // knob, which stands out past the track's ends and sides. Empty before the first layout.
    platform::Rect screenBox() const;
    // The knob's side on a track of w x h.
    static float knobSide(int direction, float w, float h) { return 1.1f * (direction == 0 ? h : w); }

    // The slider of the same setting elsewhere on the screen takes this one's value.
    void mirrorTwin();

    static constexpr platform::Color kFilledColour{1, 1, 1, 0.5f};
    static constexpr platform::Color kEmptyColour{0.5f, 0.5f, 0.5f, 0.3f};
};

}  // namespace gesso
