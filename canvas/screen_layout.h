#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {
class SceneObject;
}

namespace gesso {

class bufferTemp;

// What lays out the painting screen: the interface's main layout, on the engine's own object
// ("buffer"). The engine keeps the colour and the state; the layout places the panels that
// show them. Without one (a preview canvas, a test without an interface) the engine's layout
// calls do nothing beyond the engine's own part.
class ScreenLayout : public platform::Component {
public:
    // The screen brought up to date with the engine's state, after the engine has refilled its
    // colour buffers: the slider column, both toolbars, the swatch, the rows, the pages.
    virtual void layoutScreen(bufferTemp& engine) = 0;
    // The fixed panels at start-up, before the first full layout: the sliders' first values, the
    // hue strip and the plane with the current colour.
    virtual void layoutStartupPanels(bufferTemp& engine) = 0;
    // One settings page placed (type 0 left, 1 right, 2 centre); a null page does nothing.
    virtual void putMenu(bufferTemp& engine, platform::SceneObject* page, int type) = 0;
    // A new settings page from its template, sized for the screen; type 1 the layer page.
    virtual platform::SceneObject* configMenu(bufferTemp& engine, int type) = 0;
    // The colour plane shown (true) or taken off the screen, laid out for it first.
    virtual void placeColourPlane(bufferTemp& engine, bool shown) = 0;
    // The plane and the hue strip take the engine's current colour (the plane with the
    // screen's refresh), and the swatch shows it.
    virtual void showEngineColour(bufferTemp& engine) = 0;
    // The overlay colour panel and the plane trade places.
    virtual void swapColourPanels(bufferTemp& engine) = 0;
    // Where a fitted sheet of this aspect (width over height) shows whole and largest with no
    // fixed panel over it: a rectangle of the screen in pixels, origin bottom left. The screen
    // is laid out first when it has changed since the last layout.
    virtual platform::Rect freeArea(bufferTemp& engine, float aspect) = 0;
    // The fixed panels shown, or all taken off the screen for a look at the painting alone.
    virtual void showInterface(bufferTemp& engine, bool shown) = 0;
    virtual bool interfaceShown() const = 0;
};

}  // namespace gesso
