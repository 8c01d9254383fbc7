#pragma once

// The presentation scene's controller: on the set "scene0", loaded over the painting scene by the
// command "showScene". It fades the painting screen out, shows the artwork in the lit set with
// navigation and the light, relief and gloss controls, and on "back" fades the painting screen in
// again exactly as it was, then unloads the set.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {
class Camera;
class Element;
class Light;
class Material;
class RenderTarget;
class SceneObject;
class SliderElement;
}  // namespace platform

namespace gesso {

class bufferTemp;

// The part of a W x H artwork that the set shows: the largest centred 16:10 rectangle.
struct CropRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const CropRect&) const = default;
};
CropRect presentationCrop(int width, int height);

// The zoom of the rig: its world z, always between the nearest and the farthest place.
inline constexpr float kNearestZ = -0.5f;
inline constexpr float kFarthestZ = -5.0f;
float clampZoom(float z);
// One wheel notch: up (positive) takes the rig 5 % farther, down 5 % nearer, within the clamps.
float wheelZoom(float z, float notches);
// The set cameras' vertical field of view for a screen of that width / height: narrower screens
// than 16:10 see as wide as 16:10 does, within the widest view.
float setFieldOfView(float aspect);

// Where the show task is: the painting screen fading out, the set fading in, presenting, the set
// fading out, the painting screen fading back in, done.
enum class ShowPhase { Loaded, FadingOut, FadingIn, Presenting, Leaving, Restoring, Done };

class showSceneScript : public platform::Component {
public:
    // --- Fields, in their order of declaration ---------------------------------------------------
    platform::SceneObject* m_target = nullptr;         // the set, hidden until the screen has faded
    platform::SceneObject* m_item0 = nullptr;          // the camera rig the user moves
    platform::SceneObject* m_item1 = nullptr;          // the painting engine "buffer"
    platform::SceneObject* m_item2 = nullptr;          // the painting screen's UI root "uiTarget"
    platform::SceneObject* m_canvas = nullptr;         // the artwork's front in the set
    platform::SceneObject* m_oldCanvas = nullptr;      // the painting canvas "map"
    platform::Light* m_light = nullptr;                // the painting's light ("light")
    platform::Light* m_light0 = nullptr;               // the key light: the user's "Light" value
    platform::Light* m_light1 = nullptr;               // not used
    platform::Light* m_lights = nullptr;               // the fill light
    float light_intensity = 0;                         // the painting light at entry
    platform::Color light_color;                       // the ambient colour at entry
    int hideScene = 0;                                 // 1: leaving requested
    float m_speed = 0.05f;                             // fade step per frame
    std::shared_ptr<platform::RenderTarget> m_tex;     // the artwork's colour, cropped to 16:10
    std::shared_ptr<platform::RenderTarget> m_tex_t;   // its thickness, the same crop
    std::shared_ptr<platform::RenderTarget> m_tex_ui;  // the set at a quarter of the screen
    std::array<float, 6> posBak{};                     // pointer history
    int mouse_t = 0;                                   // 1 while a one-finger drag moves the view
    platform::SceneObject* m_buttons = nullptr;        // the quad buttons, hidden while dragging
    platform::SceneObject* m_slider = nullptr;         // the sliders' group, hidden while dragging

    // --- The engine's calls ----------------------------------------------------------------------
    void start() override;
    // Navigation and the hit test of the quad buttons.
    void frameStep() override;
    bool wantsFrames() const override;
    void onDestroy() override;

    void onSlider(const std::string& slider, float value);
    // "back" asks to leave; other ids do nothing.
    void onButton(const std::string& id);
    // Sizes and places the quad button "scene_" + id and its icon at (x, y) in the controls' units.
    void config_ui(const std::string& id, float x, float y);

    // --- The controls' units (those of the camera "item_ui") -------------------------------------
    float screenXtoGame(float x) const;
    float screenYtoGame(float y) const;
    float gameXtoScreen(float x) const;
    float gameYtoScreen(float y) const;
    float getScreenWidthInGame() const;
    float getScreenHeightInGame() const;

    // --- For tests and the overlay ---------------------------------------------------------------
    ShowPhase phase() const { return m_phase; }
    // Frames that each phase took, as counted by the show task.
    int framesIn(ShowPhase phase) const { return m_phaseFrames[static_cast<std::size_t>(phase)]; }
    const std::shared_ptr<platform::Material>& canvasMaterial() const { return m_canvasMaterial; }
    // The button size d of the controls, in their units.
    float buttonSize() const { return m_d; }

    // How often a still presentation looks for S and "back", in seconds.
    static constexpr double kIdleLook = 0.1;
    // The overlay canvas of the scene's controls.
    static constexpr const char* kOverlayCanvas = "sceneCanvas";

private:
    platform::Task show();
    void enterSet();
    void takeArtwork();
    void layoutButtons();
    // The quarter-screen target of the frosted backdrop, made for the screen as it is.
    void makeBackdrop();
    // The overlay panels' holder "Image" scaled to the screen.
    void scaleOverlay();
    // The set cameras' field of view for the screen's shape.
    void fitView();
    void feedPanels(bool withFade);
    void setControlsShown(bool shown);
    void navigate();
    void hitTest();
    void hidePaintingOverlay();
    void restorePaintingOverlay();
    void countFrame() { ++m_phaseFrames[static_cast<std::size_t>(m_phase)]; }
    platform::Camera* controlsCamera() const;
    bufferTemp* engine() const;

    ShowPhase m_phase = ShowPhase::Loaded;
    std::array<int, 7> m_phaseFrames{};
    std::shared_ptr<platform::Material> m_canvasMaterial;
    std::vector<std::shared_ptr<platform::Material>> m_panelMaterials;
    float m_d = 0;
    // Overlay canvases of the painting screen that were shown at entry, hidden meanwhile.
    std::vector<platform::Element*> m_hiddenCanvases;
    bool m_paintingHidden = false;
    // Two fingers are down and their pair in posBak is the baseline of the next move.
    bool m_pairHeld = false;
    // The screen the buttons were laid out for.
    struct {
        int x = 0;
        int y = 0;
    } m_layoutSize;
};

}  // namespace gesso
