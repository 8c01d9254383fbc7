#pragma once

// The interface's GPU programs (shaders/ui/) and the properties each declares and the interface
// sets, listed once: the code that feeds them uses these names, and a test checks that every
// program declares every name of its list.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Material;
class Scene;
class Texture;
}  // namespace platform

namespace gesso {

struct UiProgram {
    std::string_view name;
    std::vector<std::string_view> properties;
};

// The frosted pane of scene panels, with the background properties.
inline constexpr std::string_view kPaneProgram = "ui_pane";
// The frosted pane of overlay pictures, fed by config_mat.
inline constexpr std::string_view kOverlayPaneProgram = "ui_overlay_pane";
inline constexpr std::string_view kIconProgram = "ui_icon";
inline constexpr std::string_view kMarkerProgram = "ui_marker";
inline constexpr std::string_view kMaskProgram = "ui_mask";
// The list dialogs' mask and the gallery's frame.
inline constexpr std::string_view kDialogProgram = "ui_dialog";
inline constexpr std::string_view kSliderTrackProgram = "ui_slider_track";
// The colour picker: the plane (square or ring layout), the hue strip, and the round markers and
// knobs.
inline constexpr std::string_view kColourPlaneProgram = "ui_colour_plane";
inline constexpr std::string_view kHueStripProgram = "ui_hue_strip";
inline constexpr std::string_view kRingProgram = "ui_ring";
// The colour swatch.
inline constexpr std::string_view kSwatchProgram = "ui_swatch";

const std::vector<UiProgram>& uiPrograms();
// The properties of one program (empty for a name that is not one).
const std::vector<std::string_view>& uiProgramProperties(std::string_view program);

// A material running the interface program of that name, from the resource
// "shaders/ui/<name>.glsl", drawn blended over what lies behind it; nullptr (logged) when the
// program cannot be loaded, and without a GPU. Each program is built once for the scene and
// shared by its materials (the scene lives with its engine, and so with the GL context).
std::shared_ptr<platform::Material> makeUiMaterial(platform::Scene& scene, std::string_view program);

// The raster of the icon NAME for a screen of that density (icons/<name>@<n>x), loaded once for
// the scene; nullptr (logged) when it is missing, and without a GPU.
std::shared_ptr<const platform::Texture> iconTexture(platform::Scene& scene, std::string_view icon, float dpi);

// The look of the toolbar icons and of the marker.
inline constexpr float kIconAlphaSelected = 1.0f;
inline constexpr float kIconAlphaIdle = 0.7f;
inline constexpr float kMarkerAlpha = 0.18f;
// Corner radius of the toolbars' frames, as a share of the short side.
inline constexpr float kToolbarCornerScale = 0.076f;

}  // namespace gesso
