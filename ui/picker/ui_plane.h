#pragma once

// The colour plane: saturation and value under the current hue, with a hue band on top (square
// layout, m_direction 0) or a hue ring around it (ring layout, 1). A press chooses the region
// the drag edits; every change sets the canvas engine's colour and refreshes the screen. The
// plane carries the opacity, thickness and dilution sliders and the hue strip below and beside
// it, on a frosted backdrop.

#include <string>

#include "ui/panels/ui_touch.h"

namespace gesso {

class ui_plane : public ui_touch {
public:
    float _h = 0;
    float _s = 0;
    float _v = 0;
    // The region of the running drag. Square layout: 0 saturation/value, 1 hue band. Ring
    // layout: 0 the hue ring, 1 the inner square.
    int _toolsType = 0;
    platform::SceneObject* index_tag = nullptr;
    platform::SceneObject* m_bg = nullptr;

    // The backdrop of the shown plane, in plane sides: it holds the plane, the hue strip on its
    // right and the three sliders below it.
    static constexpr float kBackdropWidth = 1.45f;
    static constexpr float kShownBackdropHeight = 1.65f;
    // Its corners: rounded like the toolbars' (a share of the short side).
    static constexpr float kBackdropCornerScale = 0.06f;

    ui_plane() { m_direction = 0; }
    void start() override;
    // The surface shader draws the layout of m_direction.
    void frameStep() override;
    // Writes the colour to the surface and to the engine (update_t 1: with the screen's
    // refresh) and moves the markers.
    void relist(int update_t) override;
    void relist() override { relist(0); }
    // "setPaper": laid out again, as whenever the picker is shown or hidden.
    void onButton(const std::string& c_path);
    void onMouse(float x, float y, int type, int tools) override;

    bool isPanel() const override { return true; }
    platform::Vec3 hsv() const override { return {_h, _s, _v}; }
    void setHsv(platform::Vec3 c) override {
        _h = c.x;
        _s = c.y;
        _v = c.z;
    }
    platform::Vec2 extent() const override { return {m_rect.width, m_rect.height}; }

    // The plane's side for a screen (game units): an inch, within half and 0.6 of the short
    // side, then at most 0.6 of the height, 0.9 of the width and three inches.
    static float planeSide(float inch, float width, float height);
    // The region a press at (dx, dy) from the plane's position selects, on a w x h plane.
    static int regionAt(int direction, float dx, float dy, float w, float h);
    // The drag of a region applied at (dx, dy): the changed hue, saturation and value, unclamped.
    static platform::Vec3 applyDrag(int direction, int region, float dx, float dy, float w, float h, platform::Vec3 hsv);
    // The markers' places for a colour: the saturation/value marker and the hue marker.
    static platform::Vec2 valueMarker(int direction, platform::Vec3 hsv, float w, float h);
    static platform::Vec2 hueMarker(int direction, platform::Vec3 hsv, float w, float h, float scaleX);

private:
    void layOut(bool fresh);
    void placeSlider(const char* name, float y, bool fromThickness, bool withValue, float value);
    float m_c = 0;
    float m_markerSide = 0;
};

}  // namespace gesso
