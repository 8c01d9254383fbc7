#pragma once

// The hue strip beside the colour plane: every hue from the bottom (0) to the top (1). A press
// or a drag on it sets the hue of the strip and of the plane, which passes the colour on to the
// canvas engine.

#include "ui/panels/ui_touch.h"

namespace gesso {

class ui_index : public ui_touch {
public:
    float _h = 0;
    float _s = 0;
    float _v = 0;

    void start() override;
    void frameStep() override {}
    using ui_touch::relist;
    void relist() override;
    void onMouse(float x, float y, int type, int tools) override;

    bool isPanel() const override { return true; }
    platform::Vec3 hsv() const override { return {_h, _s, _v}; }
    void setHsv(platform::Vec3 c) override {
        _h = c.x;
        _s = c.y;
        _v = c.z;
    }
    platform::Vec2 extent() const override { return {m_rect.width, m_rect.height}; }

    // The strip's length for a screen: one and a half inches, within a quarter and 0.6 of the
    // screen's short side (all in game units).
    static float stripLength(float inch, float shortSide);
    // The hue at a height gy (game units) on a strip centred at centreY of that height.
    static float hueAt(float gy, float centreY, float height);

private:
    void pushColour();
    // The marker shows the engine's current colour.
    platform::Color hsvColour() const;
    float m_markerSide = 0;
};

}  // namespace gesso
