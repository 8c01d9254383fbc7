#pragma once

#include <array>
#include <string_view>

namespace gesso {

// The icons of the interface, by the names the screens ask for them. Each has its drawing in
// assets/icons/<name>.svg: white line art on a transparent ground, in one family. The asset tests
// check that this table and that folder hold the same names and that every icon was rasterised.
inline constexpr std::array<std::string_view, 19> kInterfaceIcons = {
    // The main toolbar.
    "showScene",
    "drawType",
    "folder",
    "system",
    "left",
    "right",
    // The side toolbar: history steps, the two pickers and the three tools.
    "back",
    "next",
    "picker_image",
    "picker",
    "brushes",
    "e",
    "daub",
    // The overlay buttons of the painting screen.
    "layer_button",
    "paintButton",
    "colors_button",
    // The buttons of the presentation scene.
    "scene_light_left",
    "scene_light_right",
    "scene_back",
};

// The program's own icon, in colour (assets/icons/gesso.svg). Besides the button sizes it is also
// rasterised at the desktop icon theme's sizes, as "icons/hicolor/<n>x<n>/apps/gesso".
inline constexpr std::string_view kProgramIcon = "gesso";
inline constexpr std::array<int, 3> kProgramIconThemeSizes = {48, 128, 256};

// The file name of an icon asked for by NAME. Start-up gives the button "showScene_" the image
// "floder" until the first layout gives it "showScene": that is the folder icon under an old
// spelling. Every other name is its own file name.
std::string_view iconFileName(std::string_view name);

}  // namespace gesso
