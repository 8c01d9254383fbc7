#pragma once

#include <array>
#include <string>
#include <string_view>

namespace gesso {

// The build rasterises every icon for a toolbar button of 0.35 inch at 1x, 2x and 3x of a 96 dpi
// screen: 33.6, 67.2 and 100.8 pixels, rounded to the nearest pixel. The files are the resources
// "icons/<name>@1x", "@2x" and "@3x". assets/CMakeLists.txt rasterises at these same sizes, and the
// asset tests compare the built files with this table.
inline constexpr float kIconButtonInches = 0.35f;
inline constexpr float kIconBaseDpi = 96.0f;
inline constexpr std::array<int, 3> kIconPixelSizes = {34, 67, 101};

// The scale (1, 2 or 3) whose raster best fits a screen of DPI dots per inch: the one nearest
// dpi / 96, a tie going to the larger one, since scaling a raster down keeps it sharp and scaling
// it up blurs it. A density that is unknown (0, negative or not a number) counts as 96 dpi.
int iconScaleForDpi(float dpi);

// The resource name of the icon's raster for the density, "icons/<name>@<scale>x". Names the
// interface asks for under another spelling are mapped to the icon's own name first (see
// icon_names.h).
std::string iconResourceName(std::string_view name, float dpi);

}  // namespace gesso
