#pragma once

// The settings pages of the painting screen and their rows: the brush menu and its extended
// form, the system, layer and light menus, and the four detail pages of the brush. Rows marked
// for development (the texture details, the mixing size) appear only while the engine's
// debug_t is 1.

#include <string>

#include "canvas/settings_menus.h"

namespace gesso {

class draw_ui;

class BrushMenus : public SettingsMenus {
public:
    platform::SceneObject* buildMenu(bufferTemp& engine, const std::string& command) override;
    void showWebPage(bufferTemp& engine) override;
    void setRowCaption(bufferTemp& engine, const std::string& row, const std::string& text) override;

    // The rows of each page, added to a page in their order.
    static void addBrushRows(draw_ui& page, bufferTemp& engine);
    static void addExtendedBrushRows(draw_ui& page, bufferTemp& engine);
    static void addShapeRows(draw_ui& page, bufferTemp& engine);
    static void addGrainRows(draw_ui& page, bufferTemp& engine);
    static void addPaintRows(draw_ui& page, bufferTemp& engine);
    static void addMixingRows(draw_ui& page, bufferTemp& engine);
    static void addSystemRows(draw_ui& page, bufferTemp& engine);
    static void addLayerRows(draw_ui& page, bufferTemp& engine);
    static void addLightRows(draw_ui& page, bufferTemp& engine);
};

}  // namespace gesso
