#pragma once

#include <string>

#include "platform/scene/component.h"

namespace platform {
class SceneObject;
}

namespace gesso {

class bufferTemp;

// What builds the settings pages of the painting screen: the brush settings, on the engine's own
// object ("buffer"). The engine decides when a page opens and closes; the pages' rows, templates
// and paging belong to the interface. Without one (a preview canvas, a test without an
// interface) the menu commands open nothing.
class SettingsMenus : public platform::Component {
public:
    // The page that a menu command opens ("listDraw", "sys", "light_ui", "blendType_info", ...),
    // built with its rows, laid out and placed; nullptr for a command that opens no page or
    // when the page's template is missing. The page object is named as the command's page.
    virtual platform::SceneObject* buildMenu(bufferTemp& engine, const std::string& command) = 0;
    // The page "webNote" over the whole screen: the program's name, version, licence and what
    // it is.
    virtual void showWebPage(bufferTemp& engine) = 0;
    // The row of that object name shows the text on its button ("shape_button" and its kin show
    // the texture's name); no row of that name does nothing.
    virtual void setRowCaption(bufferTemp& engine, const std::string& row, const std::string& text) = 0;
};

}  // namespace gesso
