#pragma once

// Toolbars as the painting screen's layout makes them: a strip with its frosted frame, icon
// buttons that show the icon set at the screen's density, and the selection marker; and the
// background properties that make a screen-mapped frame a window onto the blurred backdrop.

#include <memory>
#include <string>
#include <string_view>

#include "platform/math/vec.h"

namespace platform {
class Scene;
class SceneObject;
class Texture;
}  // namespace platform

namespace gesso {

class ui_tools;
class ui_touch;

// A toolbar object of that name from the template "toolbar", with its direction (0 horizontal, 1
// vertical); nullptr when the template is not registered.
ui_tools* makeToolbar(platform::Scene& scene, const std::string& name, int direction);

// A plain icon button for the strip: its own icon material showing the icon NAME at the
// density, adopted by the toolbar under the command's name. `size` is the size asked for, in game
// units (the strip draws it at 0.85 of it).
platform::SceneObject* addIconButton(ui_tools& toolbar, const std::string& command, std::string_view icon,
                                     platform::Vec2 size, float dpi);

// The background properties on the panel's frame material, from the bounds of its last
// screen-mapped quad: "_direction", "_start_x", "_start_y", "_width", "_height", "_pos",
// "_screenWidth", "_screenHeight", "_img" (the backdrop), with "_a" and "_scale".
void pushBackgroundProperties(ui_touch& panel, int direction, std::shared_ptr<const platform::Texture> backdrop,
                              float alpha, float cornerScale);

// The selected tool's icon at full strength, the others at 70 %.
void showSelection(ui_tools& toolbar);

}  // namespace gesso
