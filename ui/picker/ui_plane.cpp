/*
 * Lets the painter pick hue, saturation and value on one square surface and feeds the colour to
 * the canvas engine. start computes the side, layOut places the surface and its companions in
 * multiples of it, and relist sets the colour and the markers. A pointer event runs from onMouse
 * through regionAt, on a press, and applyDrag to relist. The geometry functions keep no state and
 * share one frame: x from the plane's left edge, y from its middle.
 */
#include "ui/picker/ui_plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/colour_model.h"
#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "ui/panels/toolbar_builder.h"

// [SECTION] Geometry
// [SECTION] Layout
// [SECTION] Colour and markers
// [SECTION] Pointer

namespace gesso {

using platform::Vec2;
using platform::Vec3;

// [SECTION] Geometry ------------------------------------------------------------------------------

float ui_plane::planeSide(float inch, float width, float height) {
    // Later limits win over earlier ones. With an inch of 1 on a 20 x 10 screen, c rises to 5,
    // passes the limits of 6 and 18, and is cut to 3 at the end, so the plane can be smaller than
    // half the short side.
    const float a = std::min(width, height);
    float c = inch;
    if (c < 0.5f * a) c = 0.5f * a;
    if (c > 0.6f * a) c = 0.6f * a;
    if (c > 0.6f * height) c = 0.6f * height;
    if (c > 0.9f * width) c = 0.9f * width;
    if (c > 3 * inch) c = 3 * inch;
    return c;
}

// On a 4 x 4 plane the square layout's hue band begins at dy = 1. In the ring layout the inner
// square spans dx 1 to 3 and dy -1 to 1, edges included, and the rest counts as ring, corners too.
int ui_plane::regionAt(int direction, float dx, float dy, float w, float h) {
    if (direction == 0) return dy < 0.25f * h ? 0 : 1;
    const bool outside = dx < 0.25f * w || dy > 0.25f * h || dx > 0.75f * w || dy < -0.25f * h;
    return outside ? 0 : 1;
}

Vec3 ui_plane::applyDrag(int direction, int region, float dx, float dy, float w, float h, Vec3 hsv) {
    if (direction == 0) {
        if (region == 0) {
            hsv.y = dx / w;
            hsv.z = (dy + 0.5f * h) / (0.75f * h);
        } else {
            hsv.x = dx / w;
        }
        return hsv;
    }
    if (region == 0) {
        hsv.x = bufferTemp::getRotate(0.5f * w, 0, dx, dy) / 360.0f;
    } else {
        hsv.y = (dx - 0.25f * w) / (0.5f * w);
        hsv.z = (dy + 0.25f * h) / (0.5f * h);
    }
    return hsv;
}

// The inverse of applyDrag's saturation and value formulas; change both together, or the marker
// parts from the pointer. Saturation 0.25 and value 0.5 on a 4 x 4 square layout lead back to (1,
// -0.5).
Vec2 ui_plane::valueMarker(int direction, Vec3 hsv, float w, float h) {
    if (direction == 0) return {hsv.y * w, 0.75f * h * hsv.z - 0.5f * h};
    return {0.25f * w + 0.5f * w * hsv.y, (hsv.z - 0.5f) * 0.5f * h};
}

// In the square layout 0.375h is the middle of the hue band, which runs from 0.25h to 0.5h. In the
// ring layout hue 0 lies to the right of the centre and hue 0.25 straight above it.
Vec2 ui_plane::hueMarker(int direction, Vec3 hsv, float w, float h, float scaleX) {
    if (direction == 0) return {hsv.x * w, 0.375f * h};
    const float R = 0.41f * w * scaleX;
    const float degrees = 360.0f * hsv.x;
    // The axis points exactly, where cos and sin of a rounded angle would miss by a little.
    if (degrees == 0 || degrees == 360) return {0.5f * w + R, 0};
    if (degrees == 90) return {0.5f * w, R};
    if (degrees == 180) return {0.5f * w - R, 0};
    if (degrees == 270) return {0.5f * w, -R};
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    return {0.5f * w + R * std::cos(radians), R * std::sin(radians)};
}

// [SECTION] Layout ----------------------------------------------------------------------------------

void ui_plane::start() {
    ui_touch::start();
    const platform::ScreenInfo& screen = platform::screen();
    const float inch = bufferTemp::screenXtoGame(screen.dpi) - bufferTemp::screenXtoGame(0);
    // The side and m_rect come before layOut and relist, which take their sizes from them.
    m_c = planeSide(inch, bufferTemp::getScreenWidthInGame(), bufferTemp::getScreenHeightInGame());
    m_rect = {0, 0, m_c, m_c};
    layOut(true);
    relist(0);
}

// Does nothing for a name that is absent or not a slider. fromThickness derives the setting from
// the engine and ignores value, withValue uses value, and with neither the slider keeps the
// setting it has.
void ui_plane::placeSlider(const char* name, float y, bool fromThickness, bool withValue, float value) {
    platform::SceneObject* o = scene().find(name);
    PointerReceiver* r = bufferTemp::receiverOf(o);
    auto* slider = o ? o->getComponent<ui_touch>() : nullptr;
    if (!slider || !r || !r->isSlider()) return;
    o->transform().setLocalPosition({0, y, 0});
    if (fromThickness) {
        // The exponent 1 / houdu_scale takes a root: a rate of 0.25 with a scale of 2 gives 0.5.
        // At scale 0 there is no such root, and the setting stays as it is.
        if (bufferTemp* engine = buffer(); engine && engine->houdu_scale != 0)
            slider->m_speed = std::pow(engine->m_heightMapRate, 1 / engine->houdu_scale);
    } else if (withValue) {
        slider->m_speed = value;
    }
    slider->m_direction = 0;
    slider->m_rect = {0, 0, m_c, 0.15f * m_c};
    slider->relist();
}

// start passes fresh as true, setPaper as false. The later layout keeps the opacity setting,
// leaves the dilution slider and the hue strip as they are, and gives the backdrop its shown
// height and its background.
void ui_plane::layOut(bool fresh) {
    const float c = m_c;
    m_x = m_y = 0;
    object().setTag(kTouchTag);
    putOnPanelLayer(object());
    // The surface: corners (0, 0), (1, 0), (0, 1), (1, 1), about the pivot (0, 0.5).
    finishQuad(&object(), {{0, -0.5f * c, 0}, {c, -0.5f * c, 0}, {0, 0.5f * c, 0}, {c, 0.5f * c, 0}},
               {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}, {0, 2, 1, 1, 2, 3}, material_button);
    if (material_button) {
        material_button->setFloat("_h", _h);
        material_button->setFloat("_s", _s);
        material_button->setFloat("_v", _v);
    }
    replaceMeshCollider(object());
    const bufferTemp* engine = buffer();
    placeSlider("slider_a", -0.55f * c, false, fresh, 1);
    placeSlider("slider_houdu", -0.75f * c, true, true, 0);
    if (fresh) {
        placeSlider("slider_s", -0.95f * c, false, true, engine ? engine->m_info.diluteRate : 0);
        if (platform::SceneObject* index = scene().find("index")) {
            index->transform().setLocalPosition({c, 0, 0});
            if (auto* strip = index->getComponent<ui_touch>()) {
                // m_rect keeps the full 0.25c column although the quad is 0.2c wide. The pivot of
                // -0.125 moves the quad right by 0.025c, so it spans 0.025c to 0.225c, and the
                // strip's marker, at half of m_rect's width, sits on its middle.
                strip->m_rect = {0, 0, 0.25f * c, c};
                // The strip as tall as the plane, a little apart from it: 0.2c wide about the
                // middle of its 0.25c column.
                strip->set_ui(0, 0, 0.2f * c, c, strip->material_button, {-0.125f, 0.5f}, index);
                replaceMeshCollider(*index);
                strip->relist(0);
            }
        }
    }
    // The button that trades the plane for the sliders and palette, right of the sliders.
    if (platform::SceneObject* swap = platform::Scene::findChild(transform(), "colors_button")) {
        // The icon's material is read first and handed to set_ui, so the button takes its new size
        // with the same picture.
        std::shared_ptr<platform::Material> icon;
        if (auto* renderer = swap->getComponent<platform::MeshRenderer>()) icon = renderer->material();
        set_ui(0, 0, 0.25f * c, 0.25f * c, icon, {0.5f, 0.5f}, swap);
        swap->transform().setLocalPosition({1.2f * c, -0.82f * c, -0.05f});
        putOnPanelLayer(*swap);
        swap->setTag(kImageButtonTag);
        replaceMeshCollider(*swap);
    }
    if (!m_bg) {
        m_bg = &scene().create("plane_bg");
        m_bg->transform().setParent(&transform(), false);
        putOnPanelLayer(*m_bg);
    }
    // The backdrop reaches past the hue strip on the right and below the dilution slider.
    m_bg->transform().setLocalPosition({-0.05f * c, 0.55f * c, 0.1f});
    // From its top at 0.55c the backdrop reaches down to -1.35c in the first layout and to -1.1c
    // in later ones.
    const float bgHeight = fresh ? 1.9f * c : kShownBackdropHeight * c;
    set_ui_uv(0, 0, kBackdropWidth * c, bgHeight, material_dlg, {0, 1}, m_bg);
    // The backdrop shows the painting behind it, blurred, as every pane does.
    if (!fresh && material_dlg) pushBackgroundProperties(*this, 0, engine ? engine->m_ui_texture : nullptr, 1, kBackdropCornerScale);
}

void ui_plane::onButton(const std::string& c_path) {
    if (c_path == "setPaper") layOut(false);
}

// Sent in every frame, so a new m_direction reaches the shader by itself; the markers follow at
// the next relist.
void ui_plane::frameStep() {
    if (material_button) material_button->setInt("m_type", m_direction);
}

// [SECTION] Colour and markers ------------------------------------------------------------------------

void ui_plane::relist(int update_t) {
    if (material_button) {
        material_button->setFloat("_h", _h);
        material_button->setFloat("_s", _s);
        material_button->setFloat("_v", _v);
    }
    // setHsv stores what it is given, so the range is enforced here before the conversion to RGB.
    _h = std::clamp(_h, 0.0f, 1.0f);
    _s = std::clamp(_s, 0.0f, 1.0f);
    _v = std::clamp(_v, 0.0f, 1.0f);
    if (bufferTemp* engine = buffer()) {
        // Hue, saturation and value say nothing of opacity, so the engine's own alpha is carried
        // over.
        engine->m_color = hsvToRgb({_h, _s, _v}, engine->m_color.a);
        if (update_t == 1) engine->relist_ui();
    }
    const float w = m_rect.width, h = m_rect.height;
    // Before the plane has its size (a colour set before its start) there is nothing to mark.
    if (h <= 0) return;
    // The markers are made once, and again only for a plane of another size.
    const bool resized = m_markerSide != 0.1f * h;
    m_markerSide = 0.1f * h;
    for (platform::SceneObject** marker : {&m_button, &index_tag})
        if (!*marker || resized) {
            *marker = set_ui(0, 0, 0.1f * h, 0.1f * h, material, {0.5f, 0.5f}, *marker);
            (*marker)->setName("tag");
            if ((*marker)->transform().parent() != &transform()) (*marker)->transform().setParent(&transform(), false);
            putOnPanelLayer(**marker);
        }
    // Both markers share this material and so show one colour, opaque whatever the engine's alpha.
    if (material) material->setColor("_Color", hsvToRgb({_h, _s, _v}, 1));
    const Vec2 v = valueMarker(m_direction, {_h, _s, _v}, w, h);
    m_button->transform().setLocalPosition({v.x, v.y, -0.1f});
    const Vec2 hue = hueMarker(m_direction, {_h, _s, _v}, w, h, transform().lossyScale().x);
    index_tag->transform().setLocalPosition({hue.x, hue.y, -0.1f});
}

// [SECTION] Pointer ---------------------------------------------------------------------------------------

void ui_plane::onMouse(float x, float y, int type, int /*tools*/) {
    if (type == kPointerRelease) {
        mouse_t = 0;
        return;
    }
    if (type != kPointerPress && type != kPointerMove) return;
    const Vec3 P = transform().position();
    const float dx = bufferTemp::screenXtoGame(x) - P.x, dy = bufferTemp::screenYtoGame(y) - P.y;
    const float w = m_rect.width, h = m_rect.height;
    if (type == kPointerPress) {
        // The region is chosen at the press and held through the drag: one begun in the hue band
        // goes on changing the hue after it slips below the band.
        _toolsType = regionAt(m_direction, dx, dy, w, h);
        mouse_t = 1;
    } else {
        mouse_t += 1;
    }
    const Vec3 c = applyDrag(m_direction, _toolsType, dx, dy, w, h, {_h, _s, _v});
    // Clamped before relist, which hands these fields to the material ahead of its own clamp.
    _h = std::clamp(c.x, 0.0f, 1.0f);
    _s = std::clamp(c.y, 0.0f, 1.0f);
    _v = std::clamp(c.z, 0.0f, 1.0f);
    relist(1);
}

}  // namespace gesso
