/*
 * Takes the screen from the painting to the lit room set and back. start finds the objects of both
 * sides, remembers the painting's light and starts the show task, which prepares the set and then
 * walks m_phase through fading out, fading in, presenting, leaving and restoring. Beside it
 * frameStep follows the screen size and the rig, and navigate turns input into rig movement. They
 * meet in shared state: mouse_t says a drag is on, posBak holds the last pointer or finger places,
 * and hideScene ends the presenting loop. onDestroy puts the painting screen back if the task did
 * not finish.
 */
#include "scene/show_scene_script.h"

#include <algorithm>
#include <cmath>

#include "canvas/buffer_temp.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/math/quat.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/slider_element.h"
#include "platform/overlay/text_element.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/system/runtime_platform.h"
#include "scene/scene0.h"
#include "scene/set_programs.h"
#include "ui/materials/ui_programs.h"
#include "ui/panels/ui_touch.h"
#include "ui/strings/strings.h"

namespace gesso {

using platform::Color;
using platform::Vec2;
using platform::Vec3;

// [SECTION] Crop and zoom ----------------------------------------------------------------------

CropRect presentationCrop(int width, int height) {
    // An empty crop stands for no picture; takeArtwork checks for it before it copies. Otherwise
    // the largest centred 16:10 part is taken: 2000 x 1000 is too wide and gives 1600 x 1000 at x
    // 200, while 1000 x 1000 gives 1000 x 625 at y 187. The max keeps a very thin picture at one
    // pixel at least.
    if (width <= 0 || height <= 0) return {};
    CropRect c;
    if (static_cast<float>(width) / static_cast<float>(height) > 1.6f) {
        c.width = std::max(1, static_cast<int>(1.6f * static_cast<float>(height)));
        c.height = height;
        c.x = (width - c.width) / 2;
    } else {
        c.width = width;
        c.height = std::max(1, static_cast<int>(static_cast<float>(width) / 1.6f));
        c.y = (height - c.height) / 2;
    }
    return c;
}

// The one range for the rig's z, used by both the wheel and the two-finger zoom.
float clampZoom(float z) { return std::clamp(z, kFarthestZ, kNearestZ); }

// The rig stands at negative z with the picture at 0, so a positive notch moves it away and a
// negative one brings it closer: from -3 to -3.15 or to -2.85, before clamping. Scaling z makes
// the steps smaller close to the picture. The size of notches does not matter, only its sign.
float wheelZoom(float z, float notches) {
    if (notches > 0) return clampZoom(z * 1.05f);
    if (notches < 0) return clampZoom(z * 0.95f);
    return z;
}

namespace {

// The frosted panels of the overlay and their texts' localised ids.
struct FrostedPanel {
    const char* panel;
    const char* text;
    // The key that getString turns into the text shown.
    const char* label;
};
// The element names must match those buildOverlayControls gives them. The order matters too:
// enterSet and feedPanels pair panels with m_panelMaterials by it.
constexpr FrostedPanel kPanels[] = {
    {"scene_image_light", "scene_image_light_text", "Light"},
    {"scene_image_houdu", "scene_image_houdu_text", "Thickness"},
    {"scene_image", "scene_image_text", "Gloss"},
};
// The sliders whose changes enterSet routes to onSlider, which tells them apart by these names.
constexpr const char* kSliders[] = {"slider_light", "slider_scale", "slider_smoothess"};

// Frames of a fade from 0 to 1 (or back) in steps of `speed`: 20 for 0.05.
int fadeFrames(float speed) {
    // Written as a negation so that a NaN speed also gives one frame, like zero and negative
    // speeds. Below, the small amount taken off before rounding up keeps a quotient a hair above
    // 20 from becoming 21 frames, while 0.3 still gives 4.
    if (!(speed > 0)) return 1;
    return std::max(1, static_cast<int>(std::ceil(1.0f / speed - 1e-3f)));
}

// These small helpers accept null, so the show runs on when an object or light was not found.
platform::Light* lightOf(platform::SceneObject* o) { return o ? o->getComponent<platform::Light>() : nullptr; }

void setStrength(platform::Light* light, float s) {
    if (light) light->intensity = s;
}

// A missing light reads as dark, which is what the fades and the slider then work with.
float strengthOf(const platform::Light* light) { return light ? light->intensity : 0.0f; }

void setShown(platform::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

// The angle in degrees of the line from a to b (the two-finger pair), as getRotate measures it.
float pairAngle(Vec2 a, Vec2 b) { return std::atan2(b.y - a.y, b.x - a.x) * 180.0f / 3.14159265f; }

}  // namespace

// [SECTION] Lookups ------------------------------------------------------------------------------

bufferTemp* showSceneScript::engine() const { return m_item1 ? m_item1->getComponent<bufferTemp>() : nullptr; }

// Looked up afresh on each call rather than kept, and an object about to be destroyed counts as
// none. The conversions below then return 0 instead of using a camera that is going away.
platform::Camera* showSceneScript::controlsCamera() const {
    platform::SceneObject* o = scene().findAny("item_ui");
    return o && !o->destroyPending() ? o->getComponent<platform::Camera>() : nullptr;
}

// [SECTION] The controls' units ----------------------------------------------------------------

float showSceneScript::getScreenHeightInGame() const {
    // orthographicSize is half the height seen, so a size of 1 shows 2 units.
    const platform::Camera* c = controlsCamera();
    return c ? 2 * c->orthographicSize : 0;
}

// The width follows from the height and the screen's aspect: 2 units high on 1600 x 1000 pixels is
// 3.2 units wide.
float showSceneScript::getScreenWidthInGame() const {
    const platform::ScreenInfo& s = platform::screen();
    return s.height > 0 ? getScreenHeightInGame() * static_cast<float>(s.width) / static_cast<float>(s.height) : 0;
}

// Turns a pixel into a world x of the controls' camera. With the camera at x 1000 and 3.2 units
// across 1600 pixels, pixel 1200 lies a quarter of the width right of the middle, at 1000.8. The
// result is a place, not a length; for a length take the difference of two calls, as layoutButtons
// does.
float showSceneScript::screenXtoGame(float x) const {
    const platform::Camera* c = controlsCamera();
    const float W = static_cast<float>(platform::screen().width);
    if (!c || W <= 0) return 0;
    return c->transform().position().x + (x / W - 0.5f) * getScreenWidthInGame();
}

// As for x; screen y grows upwards here, so 0 is the bottom edge.
float showSceneScript::screenYtoGame(float y) const {
    const platform::Camera* c = controlsCamera();
    const float H = static_cast<float>(platform::screen().height);
    if (!c || H <= 0) return 0;
    return c->transform().position().y + (y / H - 0.5f) * getScreenHeightInGame();
}

// The inverse of screenXtoGame: 1000.8 in the example there comes back as pixel 1200. The width is
// checked because it is the divisor.
float showSceneScript::gameXtoScreen(float x) const {
    const platform::Camera* c = controlsCamera();
    const float w = getScreenWidthInGame();
    if (!c || w <= 0) return 0;
    return ((x - c->transform().position().x) / w + 0.5f) * static_cast<float>(platform::screen().width);
}

// The inverse of screenYtoGame, with the same guard on its divisor.
float showSceneScript::gameYtoScreen(float y) const {
    const platform::Camera* c = controlsCamera();
    const float h = getScreenHeightInGame();
    if (!c || h <= 0) return 0;
    return ((y - c->transform().position().y) / h + 0.5f) * static_cast<float>(platform::screen().height);
}

// [SECTION] Start --------------------------------------------------------------------------------

void showSceneScript::start() {
    // The set's objects are sought with findAny, since buildScene0 leaves the set and the rig
    // inactive. The order below matters: the backdrop must exist and the field of view must be
    // fitted before the task runs enterSet, which hands the one to the panels and sizes the
    // controls by the other.
    platform::Scene& s = scene();
    m_item1 = s.find("buffer");
    m_item2 = s.find("uiTarget");
    m_oldCanvas = s.find("map");
    m_target = s.findAny("scene_set");
    m_item0 = s.findAny("item0");
    m_canvas = s.findAny("scene_canvas");
    m_buttons = s.findAny("scene_buttons");
    m_slider = s.findAny("scene_sliders");
    setShown(m_item0, false);
    // Clears a leave request, which would end the presenting loop on its first look.
    hideScene = 0;
    posBak.fill(0);

    makeBackdrop();

    // The painting's light and ambient colour are read before anything dims them; the end of show
    // and onDestroy put back these values.
    m_light = lightOf(s.find("light"));
    light_intensity = strengthOf(m_light);
    light_color = s.ambientColor();

    m_light0 = lightOf(s.findAny("scene_key_light"));
    m_lights = lightOf(s.findAny("scene_fill_light"));
    // Both set lights start dark, so the fade in begins from nothing.
    setStrength(m_light0, 0);
    setStrength(m_lights, 0);
    mouse_t = 0;
    fitView();
    scaleOverlay();
    startTask(show());
}

// The vertical angle that keeps the set's width in view. A square screen needs tan(19) * 1.6 =
// 0.551, which gives about 57.7 degrees instead of 38. Below an aspect of about 0.72 the widest
// angle takes over and the sides are cut.
float setFieldOfView(float aspect) {
    // The width a 16:10 screen shows at kFieldOfView, kept on narrower screens.
    const float half = kFieldOfView * platform::kDegToRad * 0.5f;
    // Zero, negative and NaN aspects take the standard angle as well, which keeps them out of the
    // division below.
    if (!(aspect > 0) || aspect >= 1.6f) return kFieldOfView;
    const float wanted = std::tan(half) * 1.6f / aspect;
    const float widest = std::tan(kWidestFieldOfView * platform::kDegToRad * 0.5f);
    return 2 * std::atan(std::min(wanted, widest)) / platform::kDegToRad;
}

// Sets the rig's camera and the backdrop's alike; with different angles the frosted controls would
// show another part of the set than the one behind them.
void showSceneScript::fitView() {
    const platform::ScreenInfo& screen = platform::screen();
    const float aspect =
        screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.6f;
    for (platform::SceneObject* o : {m_item0, scene().findAny("item_tex")})
        if (auto* camera = o ? o->getComponent<platform::Camera>() : nullptr)
            camera->fieldOfView = setFieldOfView(aspect);
}

void showSceneScript::scaleOverlay() {
    const platform::ScreenInfo& screen = platform::screen();
    platform::Overlay* overlay = platform::currentOverlay();
    platform::Element* canvas = overlay ? overlay->find(kOverlayCanvas) : nullptr;
    if (platform::Element* image = canvas ? canvas->findChild("Image") : nullptr) {
        // The panels are laid out for a shorter screen side of 700 units, so one of 1050 pixels
        // scales them by 1.5.
        const float k = static_cast<float>(std::min(screen.width, screen.height)) / 700.0f;
        image->setScale({k, k});
    }
}

// Makes the quarter-size picture of the set that the frosted controls sample, 480 x 270 for a 1920
// x 1080 screen. It runs again after a resize, and the materials hold on to the earlier texture
// until layoutButtons and feedPanels give them the new one.
void showSceneScript::makeBackdrop() {
    const platform::ScreenInfo& screen = platform::screen();
    platform::RenderTargetOptions options;
    options.depth = true;
    // At least one pixel each way, for a screen under four pixels or without a size yet. If the
    // target cannot be made, m_tex_ui keeps what it had.
    if (auto made =
            platform::RenderTarget::create(std::max(1, screen.width / 4), std::max(1, screen.height / 4), options))
        m_tex_ui = *made;
    if (platform::SceneObject* o = scene().findAny("item_tex"))
        if (auto* camera = o->getComponent<platform::Camera>()) camera->setTargetTexture(m_tex_ui);
}

// [SECTION] Entering -----------------------------------------------------------------------------

void showSceneScript::enterSet() {
    // Prepares everything while the painting is still on screen: the canvas material, the panels,
    // the units of the controls, the sliders, the buttons and the copy of the artwork. Each part
    // is skipped on its own when its object is missing.
    platform::Scene& s = scene();
    bufferTemp* painting = engine();

    // The artwork's front: a copy of the painting's paper material on the set's own program, which
    // lights it by the set's key and fill lights.
    if (auto* renderer = m_canvas ? m_canvas->getComponent<platform::MeshRenderer>() : nullptr) {
        // The material buildArtwork made serves as the pattern for program, name and state. It is
        // null when the program could not be made; m_canvasMaterial is then not made here, and its
        // later uses check for that.
        std::shared_ptr<platform::Material> program = renderer->material();
        if (program) {
            // A new material, so that the sliders and the values below change the presentation and
            // not the painting's own paper.
            m_canvasMaterial = painting && painting->m_paper_mat
                                   ? std::make_shared<platform::Material>(*painting->m_paper_mat)
                                   : std::make_shared<platform::Material>();
            m_canvasMaterial->setProgram(program->program());
            m_canvasMaterial->setName(program->name());
            m_canvasMaterial->state() = program->state();
            // These values replace the ones taken over from the painting's paper; the sliders
            // later change _map_scale and _smoothess from here.
            m_canvasMaterial->setFloat("_paper_grain_scale", 0.09f);
            m_canvasMaterial->setFloat("_paper_ambient", 0.2f);
            m_canvasMaterial->setFloat("_map_scale", 0.06f);
            m_canvasMaterial->setFloat("_smoothess", 0.63f);
            m_canvasMaterial->setFloat("_ambient", 0.75f);
            // The paper colour and texture are filled in only where the copy brought none, so the
            // painting's own choice wins.
            if (!m_canvasMaterial->isSet("_paper_color"))
                m_canvasMaterial->setColor("_paper_color", {0.94f, 0.92f, 0.87f, 1});
            if (painting && painting->m_paper && !m_canvasMaterial->isSet("_paper"))
                m_canvasMaterial->setTexture("_paper", painting->m_paper);
            renderer->setMaterial(m_canvasMaterial);
        }
    }

    // The frosted panels: a private copy of the overlay pane each, their texts localised.
    if (platform::Overlay* overlay = platform::currentOverlay()) {
        platform::Element* canvas = overlay->find(kOverlayCanvas);
        std::shared_ptr<platform::Material> pane = makeUiMaterial(s, kOverlayPaneProgram);
        for (const FrostedPanel& p : kPanels) {
            // The cast gives null both for a missing element and for one of another kind; either
            // way the panel is passed over.
            auto* picture = canvas ? dynamic_cast<platform::ImageElement*>(canvas->findChild(p.panel)) : nullptr;
            if (!picture) continue;
            if (pane) {
                auto m = std::make_shared<platform::Material>(*pane);
                picture->setMaterial(m);
                // Added only for panels that were found, in the order of kPanels. feedPanels
                // counts in the same way, so a missing panel does not shift the materials of the
                // rest.
                m_panelMaterials.push_back(m);
            }
            if (auto* text = dynamic_cast<platform::TextElement*>(canvas->findChild(p.text)))
                text->setText(getString(p.label));
        }
    }
    // Comes after the loop because it works on the materials just gathered; true also gives them
    // their starting values, which the calls in frameStep leave alone.
    feedPanels(true);

    // The controls' units match the set at the rig's distance from the picture.
    if (platform::Camera* ui = controlsCamera()) {
        auto* view = m_item0 ? m_item0->getComponent<platform::Camera>() : nullptr;
        // Half the height the rig's camera sees at z 0: from 3 units away at 38 degrees it is 3 *
        // tan(19), about 1.03. A finger moving across the screen then moves the rig by about the
        // distance it covers on the picture. This must come before layoutButtons, which measures
        // in these units.
        const float depth = m_item0 ? std::abs(m_item0->transform().position().z) : 1.0f;
        const float half = view ? depth * std::tan(view->fieldOfView * platform::kDegToRad * 0.5f) : 1.0f;
        // The lower bound keeps the size above zero, since the conversions divide by it.
        ui->orthographicSize = std::max(half, 0.01f);
    }

    // The relief slider starts where its handler maps back to the picture's relief, so touching
    // it does not make the relief jump.
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (platform::Element* canvas = overlay->find(kOverlayCanvas)) {
            auto slider = [canvas](const char* name) {
                return dynamic_cast<platform::SliderElement*>(canvas->findChild(name));
            };
            if (m_canvasMaterial) {
                // Undoes the factor in onSlider: 0.06 / 0.1 puts the handle at 0.6, and
                // onSlider(0.6) gives 0.06 again.
                if (auto* scale = slider("slider_scale"))
                    scale->setValueWithoutNotify(m_canvasMaterial->getFloat("_map_scale") / 0.1f);
                if (auto* gloss = slider("slider_smoothess"))
                    gloss->setValueWithoutNotify(m_canvasMaterial->getFloat("_smoothess"));
            }
            // The key light is still dark here, so the handle starts at 0 and show moves it along
            // with the fade.
            if (auto* light = slider("slider_light")) light->setValueWithoutNotify(strengthOf(m_light0));
            // Connected after the starting values are in. The handlers hold this, so the canvas
            // with the sliders must not outlive the controller; show and onDestroy both destroy
            // it.
            for (const char* name : kSliders)
                if (auto* sl = slider(name)) sl->setOnValueChanged([this, name](float v) { onSlider(name, v); });
        }

    // The buttons need the units set above, and takeArtwork needs m_canvasMaterial to put its
    // copies in.
    layoutButtons();
    takeArtwork();
    // The set stays hidden until the painting has faded out.
    setShown(m_target, false);
}

// Copies the shown part of the painting into textures of the set's own, so the canvas has a
// picture that does not depend on the painting's targets. Without an engine or a colour texture it
// leaves the canvas material as it is.
void showSceneScript::takeArtwork() {
    bufferTemp* painting = engine();
    if (!painting) return;
    // The colour and the relief that the painting screen shows: its paper material's, which is the
    // engine's "texture" and "tex_t" or, while the engine draws on the GPU path, the height
    // composite that path keeps up to date.
    std::shared_ptr<const platform::Texture> colour = painting->texture, height = painting->tex_t;
    // The material's textures come first and the engine's own are the fallback, each chosen
    // separately.
    if (painting->m_paper_mat) {
        if (auto shown = painting->m_paper_mat->getTexture("_Texture2D")) colour = shown;
        if (auto shown = painting->m_paper_mat->getTexture("_tex")) height = shown;
    }
    if (!colour) return;
    // One crop, taken from the colour's size, serves both textures, so the relief stays in line
    // with the colour.
    const CropRect c = presentationCrop(colour->width(), colour->height());
    if (c.width <= 0 || c.height <= 0) return;
    auto copyOf =
        [&c](const std::shared_ptr<const platform::Texture>& source) -> std::shared_ptr<platform::RenderTarget> {
        // A source that does not reach the far edge of the crop is not copied, since the region
        // would run past its end. This matters for the relief, whose size may differ from the
        // colour's.
        if (!source || source->width() < c.x + c.width || source->height() < c.y + c.height) return nullptr;
        auto made = platform::RenderTarget::create(c.width, c.height);
        if (!made) {
            platform::logWarning("presentation: ", made.message());
            return nullptr;
        }
        platform::copyTextureRegion(*source, c.x, c.y, c.width, c.height, **made, 0, 0);
        return *made;
    };
    // Either copy may be null; the material then keeps the texture it already had in that place.
    m_tex = copyOf(colour);
    m_tex_t = copyOf(height);
    if (m_canvasMaterial) {
        if (m_tex) m_canvasMaterial->setTexture("_Texture2D", m_tex);
        if (m_tex_t) m_canvasMaterial->setTexture("_tex", m_tex_t);
    }
}

// Sizes and places the three quad buttons from the screen's size, density and safe area. enterSet
// calls it once and frameStep again after a resize, so it must bear being repeated.
void showSceneScript::layoutButtons() {
    const platform::ScreenInfo& screen = platform::screen();
    // frameStep compares the screen with this size to know when to lay out anew.
    m_layoutSize = {screen.width, screen.height};
    const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
    const float widthInGame = getScreenWidthInGame();
    // The button's side is 0.35 inch, held between 2.5% and 7.6% of the width. On 1600 pixels, 160
    // dpi gives 56 pixels (3.5%) and stays, 96 dpi is raised from 34 to 40 pixels, and 400 dpi is
    // cut from 140 to about 122. Subtracting the value at 0 removes the camera's place and leaves
    // a length.
    float d = screenXtoGame(screen.dpi * 0.35f) - screenXtoGame(0);
    d = std::clamp(d, 0.025f * widthInGame, 0.076f * widthInGame);
    m_d = d;
    const float r = 0.2f * d;
    const platform::Rect safe = screen.safeArea;
    // The safe area's insets as lengths in the controls' units: left, bottom and right.
    const float SX = screenXtoGame(safe.x) - screenXtoGame(0);
    const float SY = screenYtoGame(safe.y) - screenYtoGame(0);
    const float RI = screenXtoGame(W) - screenXtoGame(safe.x + safe.width);
    const float left = screenXtoGame(0), right = screenXtoGame(W), top = screenYtoGame(H), bottom = screenYtoGame(0);
    // The top offset takes the bottom inset, as the corner buttons of the painting screen do.
    config_ui("light_left", left + SX + r + d, top - r - SY);
    // config_ui takes the top right corner of a button, so this one needs only margin and inset,
    // while the left one also adds its own width.
    config_ui("light_right", right - r - RI, top - r - SY);
    // Half a width past the middle puts the button's centre in the middle, again because x names
    // its right edge.
    config_ui("back", screenXtoGame(W / 2) + 0.5f * d, bottom + SY + r + d);
}

// Builds or rebuilds one button from its pane and its icon. The id is the part of the name after
// "scene_", and m_d must be set first, as layoutButtons does. Components are added only when
// missing, so a second call reshapes the button in place.
void showSceneScript::config_ui(const std::string& id, float x, float y) {
    platform::Scene& s = scene();
    const float a = m_d;
    if (platform::SceneObject* o = s.findAny("scene_" + id)) {
        if (auto* panel = o->getComponent<ui_touch>()) {
            panel->m_rect = {0, 0, a, a};
            panel->relist();
            // The pane lies at z 1.5 and the icon at 1.45, nearer to the controls' camera at -10
            // and so in front. Both lie within the stretch from -10 to 10 that hitTest searches.
            o->transform().setPosition({x, y, 1.5f});
            // A screen-mapped quad of a x a with its top right corner on the position.
            const platform::ScreenInfo& screen = platform::screen();
            const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
            std::vector<Vec3> positions;
            std::vector<Vec2> uv0, uv1;
            // The bounds start inside out, so the first corner on the screen replaces them.
            float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 2; ++col) {
                    // Corners run from -a to 0, in the order bottom left, bottom right, top left,
                    // top right.
                    const Vec3 v{col * a - a, row * a - a, 0};
                    positions.push_back(v);
                    // uv0 holds the corner's place on the screen as a fraction, so the pane can
                    // look up the part of the backdrop that lies behind it; uv1 is the plain 0 to
                    // 1 across the quad.
                    const float u = gameXtoScreen(v.x + x) / W, t = gameYtoScreen(v.y + y) / H;
                    uv0.push_back({u, t});
                    uv1.push_back({static_cast<float>(col), static_cast<float>(row)});
                    u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, t), v1 = std::max(v1, t);
                }
            auto* filter = o->getComponent<platform::MeshFilter>();
            if (!filter) filter = &o->addComponent<platform::MeshFilter>();
            auto* renderer = o->getComponent<platform::MeshRenderer>();
            if (!renderer) renderer = &o->addComponent<platform::MeshRenderer>();
            auto mesh = std::make_shared<platform::Mesh>();
            mesh->setPositions(std::move(positions));
            mesh->setUv0(std::move(uv0));
            mesh->setUv1(std::move(uv1));
            mesh->setNormals(std::vector<Vec3>(4, Vec3{0, 0, -1}));
            mesh->setTriangles({0, 2, 1, 1, 2, 3});
            filter->setMesh(mesh);
            // hitTest and navigate find the button through this collider. It is added once, after
            // the filter has its mesh.
            if (!o->getComponent<platform::MeshCollider>()) o->addComponent<platform::MeshCollider>();
            if (panel->material_dlg) {
                // A private copy: ui_touch makes one at its start, which may not have come yet.
                if (!panel->started()) panel->material_dlg = std::make_shared<platform::Material>(*panel->material_dlg);
                platform::Material& m = *panel->material_dlg;
                m.setInt("_direction", 0);
                // The same screen fractions as in uv0: the lower left corner and the size of the
                // quad.
                m.setFloat("_start_x", u0);
                m.setFloat("_start_y", v0);
                m.setFloat("_width", u1 - u0);
                m.setFloat("_height", v1 - v0);
                m.setFloat("_pos", 0);
                m.setFloat("_screenWidth", W);
                m.setFloat("_screenHeight", H);
                // Given again on each layout, because makeBackdrop has put a new target in place
                // after a resize.
                if (m_tex_ui) m.setTexture("_img", m_tex_ui);
                m.setFloat("_a", 1);
                m.setFloat("_scale", 0.076f);
            }
            renderer->setMaterial(panel->material_dlg);
            o->setLayer(platform::render_layer::kTransparentFX);
        }
    }
    if (platform::SceneObject* icon = s.findAny("scene_" + id + "_image")) {
        if (auto* panel = icon->getComponent<ui_touch>()) {
            panel->m_rect = {0, 0, a, a};
            panel->relist();
            icon->transform().setPosition({x, y, 1.45f});
            if (panel->material_dlg && !panel->started())
                panel->material_dlg = std::make_shared<platform::Material>(*panel->material_dlg);
            panel->set_ui(0, 0, a, a, panel->material_dlg, {1, 1}, icon);
            icon->setLayer(platform::render_layer::kTransparentFX);
        }
    }
}

// Tells the overlay panels where they are on the screen and which backdrop to sample. frameStep
// calls it on each step, so a rescaled panel or a new backdrop reaches the materials without
// further notice.
void showSceneScript::feedPanels(bool withFade) {
    platform::Overlay* overlay = platform::currentOverlay();
    platform::Element* canvas = overlay ? overlay->find(kOverlayCanvas) : nullptr;
    if (!canvas) return;
    const platform::ScreenInfo& screen = platform::screen();
    std::size_t i = 0;
    for (const FrostedPanel& p : kPanels) {
        auto* picture = dynamic_cast<platform::ImageElement*>(canvas->findChild(p.panel));
        // The index moves on only past panels that exist, as enterSet filled the list; without
        // materials nothing is fed.
        if (!picture || i >= m_panelMaterials.size()) continue;
        platform::Material& m = *m_panelMaterials[i++];
        if (m_tex_ui) {
            m.setTexture("_ui_texture", m_tex_ui);
            m.setTexture("_img", m_tex_ui);
        }
        const platform::Rect r = picture->screenRect();
        m.setInt("_direction", 0);
        m.setFloat("_start_x", r.x);
        m.setFloat("_start_y", r.y);
        m.setFloat("_width", r.width);
        m.setFloat("_height", r.height);
        m.setFloat("_pos", 0);
        m.setFloat("_screenWidth", static_cast<float>(screen.width));
        m.setFloat("_screenHeight", static_cast<float>(screen.height));
        // Starting values, written once from enterSet.
        if (withFade) {
            m.setFloat("_a", 1);
            m.setFloat("_scale", 0.1f);
            m.setColor("_color", {0, 0, 0, 0});
            m.setFloat("_scale_image", 0);
        }
    }
}

// [SECTION] The painting screen's overlay ---------------------------------------------------------

void showSceneScript::hidePaintingOverlay() {
    // Switches off the active canvases other than the set's own and notes which they were.
    // Canvases that were already off are not noted, so the way back does not switch them on.
    platform::Overlay* overlay = platform::currentOverlay();
    if (!overlay) return;
    m_hiddenCanvases.clear();
    for (const auto& c : overlay->canvases()) {
        if (c->name() == kOverlayCanvas || !c->activeSelf() || c->destroyPending()) continue;
        c->setActive(false);
        // A plain pointer that owns nothing; restorePaintingOverlay compares it but does not
        // follow it.
        m_hiddenCanvases.push_back(c.get());
    }
}

void showSceneScript::restorePaintingOverlay() {
    platform::Overlay* overlay = platform::currentOverlay();
    if (!overlay) return;
    // Only canvases that still exist: the list is checked against the overlay's own.
    for (const auto& c : overlay->canvases())
        if (std::find(m_hiddenCanvases.begin(), m_hiddenCanvases.end(), c.get()) != m_hiddenCanvases.end())
            c->setActive(true);
    // Emptied so that a second call, for instance from onDestroy, changes nothing.
    m_hiddenCanvases.clear();
}

// Hides the "Image" element and not the canvas above it, so the canvas stays on for the whole
// presentation while a drag hides the controls.
void showSceneScript::setControlsShown(bool shown) {
    setShown(m_buttons, shown);
    setShown(m_slider, shown);
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (platform::Element* canvas = overlay->find(kOverlayCanvas))
            if (platform::Element* image = canvas->findChild("Image")) image->setActive(shown);
}

// [SECTION] The show task --------------------------------------------------------------------------

platform::Task showSceneScript::show() {
    // The whole course of a presentation as one task that waits between frames. Each stage sets
    // m_phase first, since frameStep, navigate and onDestroy go by it.
    platform::Scene& s = scene();
    enterSet();
    const int frames = fadeFrames(m_speed);

    // The painting screen fades out with its light.
    m_phase = ShowPhase::FadingOut;
    // With no light, or one already dark, there is nothing to fade and the switch follows at once.
    if (m_light && m_light->intensity > 0) {
        // Enough steps to reach zero: an intensity of 0.52 at a speed of 0.05 takes 11, the tenth
        // leaving 0.02. The last step is set to 0 outright, so no remainder stays.
        const int steps = std::max(1, static_cast<int>(std::ceil(m_light->intensity / m_speed - 1e-3f)));
        for (int i = 1; i <= steps; ++i) {
            const float v = std::max(0.0f, light_intensity - m_speed * static_cast<float>(i));
            m_light->intensity = i == steps ? 0.0f : v;
            // The ambient light follows the lamp as a grey of the same strength.
            s.setAmbientColor({m_light->intensity, m_light->intensity, m_light->intensity, 1});
            countFrame();
            co_await platform::nextFrame();
        }
    }

    // The switch: the painting's objects rest, the set comes up.
    setStrength(m_light, 0);
    setStrength(m_lights, 0);
    setShown(m_target, true);
    setShown(m_item0, true);
    setShown(m_oldCanvas, false);
    setShown(m_item1, false);
    setShown(m_item2, false);
    // From here on, onDestroy has to bring the painting's objects back if the task is cut short.
    m_paintingHidden = true;
    hidePaintingOverlay();
    // The set's canvas was built inactive and is switched on only now, when the painting's
    // canvases are off.
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (platform::Element* canvas = overlay->find(kOverlayCanvas)) canvas->setActive(true);
    setControlsShown(true);

    // The set fades in: frames at t = 1/n .. 1, so it ends at its full light.
    m_phase = ShowPhase::FadingIn;
    for (int i = 1; i <= frames; ++i) {
        // With 20 frames t runs from 0.05 to 1, leaving the fill light at 1, the key light at 0.7
        // and the ambient at 0.65.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        setStrength(m_lights, t);
        setStrength(m_light0, 0.7f * t);
        s.setAmbientColor({0.65f * t, 0.65f * t, 0.65f * t, 1});
        // Keeps the handle on the rising key light, so it stands at the true value when presenting
        // begins. Until then the fade overrides what the slider sets.
        if (platform::Overlay* overlay = platform::currentOverlay())
            if (platform::Element* canvas = overlay->find(kOverlayCanvas))
                if (auto* light = dynamic_cast<platform::SliderElement*>(canvas->findChild("slider_light")))
                    light->setValueWithoutNotify(strengthOf(m_light0));
        countFrame();
        co_await platform::nextFrame();
    }

    // Presenting, until "back" or S. While nothing moves the view the task looks again a few
    // times a second instead of every frame, so a still presentation lets the program idle.
    m_phase = ShowPhase::Presenting;
    while (true) {
        const platform::Input& in = platform::input();
        // hideScene is set by onButton, so a press on "back" takes effect at the next look, after
        // up to kIdleLook seconds when idle.
        if (hideScene == 1 || in.keyHeld(platform::Key::S)) break;
        const bool turning = in.keyHeld(platform::Key::Q) || in.keyHeld(platform::Key::W);
        const bool sliding = in.keyHeld(platform::Key::D);
        if (m_item0) {
            platform::Transform& t = m_item0->transform();
            // Multiplying on the right turns the rig about its own upright axis, a fixed step for
            // each pass of the loop.
            if (in.keyHeld(platform::Key::Q))
                t.setLocalRotation(t.localRotation() * platform::Quat::axisAngle({0, 1, 0}, -0.05f));
            if (in.keyHeld(platform::Key::W))
                t.setLocalRotation(t.localRotation() * platform::Quat::axisAngle({0, 1, 0}, 0.05f));
            // Moves along the rig's own right, not the room's, and stops once x has reached 3.
            if (sliding && t.localPosition().x < 3)
                t.setLocalPosition(t.localPosition() + t.localRotation().rotate({0.01f, 0, 0}));
        }
        countFrame();
        // Held keys and a drag need every frame; otherwise the view would move in jerks at the
        // idle pace.
        if (turning || sliding || mouse_t == 1)
            co_await platform::nextFrame();
        else
            co_await platform::waitSeconds(kIdleLook);
    }

    // Leaving: the set's lights fade from where the painter left them.
    m_phase = ShowPhase::Leaving;
    // Slider and buttons may have changed the key light, so the fade scales the present values
    // instead of assuming 0.7 and 0.65.
    const float key = strengthOf(m_light0), fill = strengthOf(m_lights);
    const Color ambient = s.ambientColor();
    for (int i = 0; i < frames; ++i) {
        // Runs from 1 down to 1 / frames; the zero itself is set after the loop.
        const float t = 1.0f - static_cast<float>(i) / static_cast<float>(frames);
        setStrength(m_lights, fill * t);
        setStrength(m_light0, key * t);
        s.setAmbientColor({ambient.r * t, ambient.g * t, ambient.b * t, 1});
        countFrame();
        co_await platform::nextFrame();
    }

    // The switch back: the painting's objects come back as they were.
    setStrength(m_light, 0);
    setStrength(m_lights, 0);
    setStrength(m_light0, 0);
    // The set's canvas goes off before the painting's come back, so they are not on together.
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (platform::Element* canvas = overlay->find(kOverlayCanvas)) canvas->setActive(false);
    setShown(m_oldCanvas, true);
    setShown(m_item1, true);
    setShown(m_item2, true);
    restorePaintingOverlay();
    // Cleared once all is back, so that onDestroy does not restore it a second time.
    m_paintingHidden = false;
    setShown(m_item0, false);
    setShown(m_target, false);

    m_phase = ShowPhase::Restoring;
    for (int i = 0; i < frames; ++i) {
        // Starts at 0 and stops one step short of full, 0.95 for 20 frames; the lines after the
        // loop set the exact values and leave no rounding behind.
        const float a = static_cast<float>(i) / static_cast<float>(frames);
        s.setAmbientColor({a * light_color.r, a * light_color.g, a * light_color.b, 1});
        setStrength(m_light, a * light_intensity);
        countFrame();
        co_await platform::nextFrame();
    }

    // Exactly as at entry, then the set goes.
    s.setAmbientColor(light_color);
    setStrength(m_light, light_intensity);
    // Must be set before the object is destroyed: onDestroy reads it to tell a finished
    // presentation from one cut short.
    m_phase = ShowPhase::Done;
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (platform::Element* canvas = overlay->find(kOverlayCanvas)) canvas->destroy();
    object().setActive(false);
    s.destroy(&object());
    s.unloadScene("scene0");
}

// [SECTION] Per-frame step -------------------------------------------------------------------------

bool showSceneScript::wantsFrames() const {
    // The fades count frames; a drag moves the view every frame.
    return m_phase != ShowPhase::Presenting || mouse_t == 1;
}

void showSceneScript::frameStep() {
    // A new screen size (a resized window): the backdrop and the buttons follow it.
    const platform::ScreenInfo& screen = platform::screen();
    // Before FadingOut no layout has been made to compare with. The backdrop is renewed first,
    // because layoutButtons hands it to the button materials.
    if (m_phase != ShowPhase::Loaded && (screen.width != m_layoutSize.x || screen.height != m_layoutSize.y)) {
        makeBackdrop();
        fitView();
        scaleOverlay();
        layoutButtons();
    }
    // The backdrop camera stands exactly where the rig does, so the blurred picture in the
    // controls matches the view behind them.
    if (platform::SceneObject* itemTex = scene().findAny("item_tex"); itemTex && m_item0) {
        itemTex->transform().setPosition(m_item0->transform().position());
        itemTex->transform().setRotation(m_item0->transform().rotation());
    }
    feedPanels(false);
    // The set takes the pointer only while it is shown.
    if (m_phase != ShowPhase::FadingIn && m_phase != ShowPhase::Presenting) return;
    // The fades out and back return above, so input during them does not move the rig.
    navigate();
}

// Handles one kind of input at a time: a finger pair first, then the end of a pair, then a new
// press, each returning when it applies. Dragging, releasing and the wheel follow and can share
// one step. The units of posBak differ: world units of the controls for a pair, pixels for a drag,
// so it is set anew whenever one gives way to the other.
void showSceneScript::navigate() {
    const platform::Input& in = platform::input();
    const Vec2 pointer = in.mousePosition();
    platform::Overlay* overlay = platform::currentOverlay();
    platform::Element* canvas = overlay ? overlay->find(kOverlayCanvas) : nullptr;

    // Two fingers zoom and move the view; while they touch, the first one does not also drag.
    std::vector<Vec2> fingers;
    // Other kinds of touch are left out, so a finger together with something else is not taken for
    // a pair.
    for (const platform::Touch& t : in.touches())
        if (t.kind == platform::TouchKind::Finger) fingers.push_back(t.position);
    if (in.touchCount() == 2 && fingers.size() == 2 && m_item0) {
        setControlsShown(true);
        mouse_t = 0;
        const Vec2 a{screenXtoGame(fingers[0].x), screenYtoGame(fingers[0].y)};
        const Vec2 b{screenXtoGame(fingers[1].x), screenYtoGame(fingers[1].y)};
        const Vec2 oldA{posBak[0], posBak[1]}, oldB{posBak[2], posBak[3]};
        const bool first = !m_pairHeld;
        posBak[0] = a.x, posBak[1] = a.y, posBak[2] = b.x, posBak[3] = b.y;
        m_pairHeld = true;
        // The first step with two fingers only records where they are; there is no earlier pair to
        // measure from.
        if (first) return;
        const float oldDistance = (oldB - oldA).length();
        const float delta = (b - a).length() - oldDistance;
        // Folds the difference into 0 to 180 degrees: from 175 to -175 is 350 as numbers but a
        // turn of only 10. The turn does not rotate the rig; it only helps to spot a jump.
        float turn = std::fmod(std::abs(pairAngle(a, b) - pairAngle(oldA, oldB)), 360.0f);
        turn = std::min(turn, 360.0f - turn);
        // A jump (a finger lifted and put down elsewhere) only resets the baseline.
        if (std::abs(delta) > 2 || turn > 50 || oldDistance <= 0) return;
        platform::Transform& t = m_item0->transform();
        Vec3 p = t.position();
        // The change relative to the old distance is added to z: fingers going from 1 to 1.2 units
        // apart bring the rig from -3 to -2.8.
        p.z = clampZoom(delta / oldDistance + p.z);
        // The rig moves sideways with the first finger of the pair.
        p.x += a.x - oldA.x;
        p.y += a.y - oldA.y;
        t.setPosition(p);
        return;
    }
    if (m_pairHeld) {
        // The pair ended: its fingers start nothing until they are all lifted.
        m_pairHeld = false;
        posBak.fill(0);
        mouse_t = 0;
        return;
    }

    if (in.mouseDown(0) && mouse_t == 0 && in.touchCount() < 2) {
        // A press on an overlay element belongs to that element; without this, moving a slider
        // would also drag the view.
        if (canvas && !overlay->elementsAt(pointer, canvas).empty()) {
            mouse_t = 0;
            return;
        }
        // Comes before the drag test, since it may ask to leave, and then no drag is to begin.
        hitTest();
        if (hideScene == 1 || m_phase == ShowPhase::Leaving) return;
        // A press on a quad button acts and starts no drag.
        const float gx = screenXtoGame(pointer.x), gy = screenYtoGame(pointer.y);
        // The same line and layers as in hitTest, so what counts as a button is the same in both.
        const bool onButton =
            platform::segmentCast(scene(), {gx, gy, -10}, {gx, gy, 10}, platform::layerMask({"UI", "TransparentFX"}))
                .has_value();
        if (!onButton) {
            mouse_t = 1;
            // Pixels, as the drag below measures them.
            posBak[0] = pointer.x;
            posBak[1] = pointer.y;
        }
        return;
    }

    if (mouse_t == 1 && in.mouseHeld(0) && m_item0) {
        const float dx = pointer.x - posBak[0], dy = pointer.y - posBak[1];
        if (dx != 0 || dy != 0) {
            platform::Transform& t = m_item0->transform();
            // Each pixel moves the rig 0.003 units along its own right and up, so 100 pixels make
            // 0.3. The controls hide only once the pointer has really moved; a press alone leaves
            // them.
            t.setPosition(t.position() + t.rotation().rotate({dx * 0.003f, dy * 0.003f, 0}));
            setControlsShown(false);
        }
        // Each step measures from the last one, so movement is not counted twice.
        posBak[0] = pointer.x;
        posBak[1] = pointer.y;
    }

    const bool mobile = platform::isMobile(platform::runtimePlatform());
    // Three ways a drag ends: the button goes up, no touch is left on a mobile device, or the
    // button is no longer held although its release was not seen. Without the last one the view
    // could stay stuck to the pointer.
    if (in.mouseUp(0) || (mobile && in.touchCount() == 0) || (mouse_t == 1 && !in.mouseHeld(0))) {
        // The controls come back when the drag ends.
        if (mouse_t == 1) setControlsShown(true);
        mouse_t = 0;
        posBak[0] = posBak[1] = 0;
    }

    // The wheel zooms.
    if (in.wheelDelta() != 0 && m_item0) {
        platform::Transform& t = m_item0->transform();
        Vec3 p = t.position();
        p.z = wheelZoom(p.z, in.wheelDelta());
        t.setPosition(p);
        setControlsShown(true);
        posBak[0] = pointer.x;
        posBak[1] = pointer.y;
    }
}

// Acts on the quad button under a new press, found by a line along z through the pointer. The icon
// lies in front of its pane, so the names of both are accepted.
void showSceneScript::hitTest() {
    const platform::Input& in = platform::input();
    if (!in.mouseDown(0)) return;
    const Vec2 pointer = in.mousePosition();
    const float gx = screenXtoGame(pointer.x), gy = screenYtoGame(pointer.y);
    auto hit =
        platform::segmentCast(scene(), {gx, gy, -10}, {gx, gy, 10}, platform::layerMask({"UI", "TransparentFX"}));
    if (!hit || !hit->object) return;
    const std::string& name = hit->object->name();
    if (name == "scene_back" || name == "scene_back_image") {
        onButton("back");
    } else if (name == "scene_light_left" || name == "scene_light_left_image") {
        // One press takes 0.05 off and stops at 0, so a light at 0.03 goes dark and not negative.
        setStrength(m_light0, std::max(0.0f, strengthOf(m_light0) - 0.05f));
    } else if (name == "scene_light_right" || name == "scene_light_right_image") {
        setStrength(m_light0, strengthOf(m_light0) + 0.05f);
    }
    // The buttons and the slider set the same light, so the handle is moved to the new value
    // without calling onSlider.
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (platform::Element* canvas = overlay->find(kOverlayCanvas))
            if (auto* light = dynamic_cast<platform::SliderElement*>(canvas->findChild("slider_light")))
                light->setValueWithoutNotify(strengthOf(m_light0));
}

// [SECTION] Controls ------------------------------------------------------------------------------

void showSceneScript::onSlider(const std::string& slider, float value) {
    // A value goes straight to the light or the canvas material. For the relief, the slider's 0 to
    // 1 becomes 0 to 0.1, so 0.5 gives 0.05; enterSet relies on the same factor when it places the
    // handle.
    if (slider == "slider_light") {
        setStrength(m_light0, value);
    } else if (slider == "slider_scale") {
        if (m_canvasMaterial) m_canvasMaterial->setFloat("_map_scale", value * 0.1f);
    } else if (slider == "slider_smoothess") {
        if (m_canvasMaterial) m_canvasMaterial->setFloat("_smoothess", value);
    }
}

// Only leaves a mark. The show task ends the presentation itself, so nothing is torn down while
// navigate is still running.
void showSceneScript::onButton(const std::string& id) {
    if (id == "back") hideScene = 1;
}

void showSceneScript::onDestroy() {
    // Gone before the end (the program ends, the set is unloaded): the painting screen comes back
    // as it was all the same.
    if (m_phase == ShowPhase::Done) return;
    // Only between the two switches are the painting's objects hidden by this class.
    if (m_paintingHidden) {
        setShown(m_oldCanvas, true);
        setShown(m_item1, true);
        setShown(m_item2, true);
        restorePaintingOverlay();
    }
    // In the Loaded phase show has not dimmed anything yet, and the remembered values may not have
    // been read, so they are not written back.
    if (m_phase != ShowPhase::Loaded) {
        scene().setAmbientColor(light_color);
        setStrength(m_light, light_intensity);
    }
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (platform::Element* canvas = overlay->find(kOverlayCanvas)) canvas->destroy();
}

}  // namespace gesso
