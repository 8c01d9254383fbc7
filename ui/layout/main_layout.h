#pragma once

// The painting screen's layout: the slider column on the left edge, the main toolbar at the
// bottom centre, the side toolbar at the top left, the colour swatch beside it, the presentation
// button and the two overlay buttons at the top right, and the colour plane when it is shown.
// Everything is placed inside the platform's safe area, sized from the screen's density, and
// laid out again after every change of state and every resize.

#include <vector>

#include "canvas/screen_layout.h"
#include "platform/engine/screen.h"
#include "platform/math/vec.h"

namespace gesso {

// The measures of the screen the layout works from, in game units unless named pixels.
struct ScreenMetrics {
    float W = 0, H = 0;   // screen, pixels
    platform::Rect safe;  // safe area, pixels
    float dpi = 0;
    float gw = 0, gh = 0;
    bool tall = false;
    float SX = 0, SY = 0, SW = 0, SH = 0, TI = 0, RI = 0;
    float u = 0, z = 0;
    // k inches in game units.
    float inches(float k) const;
    static ScreenMetrics current(const bufferTemp& engine);
};

// The toolbars' button size: 0.35 inch, within 0.95 of the width over 20 and over 7 (tall) or 9
// buttons, at most a seventh of the safe width and 2u, and never below 0.4 inch.
float toolbarButtonSize(const ScreenMetrics& m);

// The slider column's bands: for slider n (1..3) its length and the height of its top above the
// safe bottom, between `floor` and `room` (heights above the safe bottom of the free part of the
// column). The bands are of one length and share that height between a margin over the floor
// and gaps between them.
struct SliderBand {
    float length = 0;
    float top = 0;
};
SliderBand sliderColumnBand(const ScreenMetrics& m, int n, float room, float floor = 0);
// The column's margin above the safe bottom and its gap between two bands, game units.
float sliderColumnMargin(const ScreenMetrics& m);
float sliderColumnGap(const ScreenMetrics& m);

class MainLayout : public ScreenLayout {
public:
    void layoutScreen(bufferTemp& engine) override;
    void layoutStartupPanels(bufferTemp& engine) override;
    void putMenu(bufferTemp& engine, platform::SceneObject* page, int type) override;
    platform::SceneObject* configMenu(bufferTemp& engine, int type) override;
    void placeColourPlane(bufferTemp& engine, bool shown) override;
    void showEngineColour(bufferTemp& engine) override;
    void swapColourPanels(bufferTemp& engine) override;
    platform::Rect freeArea(bufferTemp& engine, float aspect) override;
    void showInterface(bufferTemp& engine, bool shown) override;
    bool interfaceShown() const override { return m_interfaceShown; }

    // The fixed panels as they stand on the screen, each the box of what it draws (pixels,
    // origin bottom left); the colour plane and the colour panel, which come and go, are not
    // among them.
    static std::vector<platform::Rect> fixedPanelBoxes(bufferTemp& engine);

    // Where the colour plane sits when it is shown, below the swatch at the safe area's left.
    static platform::Vec3 shownPlanePosition(const ScreenMetrics& m, float c);

private:
    // The steps of layoutScreen, in its order.
    // The slider column, clear of the toolbars (the side toolbar `sideLength` long, 0 for none).
    void layoutSliderColumn(bufferTemp& engine, const ScreenMetrics& m, float sideLength);
    void layoutPresentationButton(bufferTemp& engine, const ScreenMetrics& m);
    void layoutOverlayButtons(bufferTemp& engine, const ScreenMetrics& m);
    void layoutMainToolbar(bufferTemp& engine, const ScreenMetrics& m);
    // The side toolbar; returns its length, 0 when there is none.
    float layoutSideToolbar(bufferTemp& engine, const ScreenMetrics& m);
    void layoutSwatch(bufferTemp& engine, const ScreenMetrics& m);
    // The swatch shows the current colour, or the sampled image's buffer.
    static void showSwatchColour(bufferTemp& engine);
    void layoutSettingsPages(bufferTemp& engine);
    // The side toolbar's button size of this run, when it was laid out.
    float m_sideButton = 0;
    // The screen of the last layout: a free area asked for on another one lays it out first.
    platform::ScreenInfo m_laidOutFor{};
    bool m_laidOut = false;
    bool m_interfaceShown = true;
};

}  // namespace gesso
