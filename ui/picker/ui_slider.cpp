/*
 * Turns a pointer position along a track into a value between 0 and 1 and draws the result as a
 * track with a round knob. A press or a drag goes through onMouse to valueAt, which stores the
 * value in m_speed; relist then rebuilds the layout from it, and mirrorTwin hands it to the paired
 * slider. The bounds ui_start_x, ui_start_y, ui_x and ui_y are fractions of the screen, shared by
 * the material, valueAt and screenBox, so a layout has to come before a position can be read.
 */
#include "ui/picker/ui_slider.h"

#include <algorithm>

#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/scene/scene.h"

namespace gesso {

void ui_slider::start() {
    ui_touch::start();
    m_x = m_y = 0;
    mouse_x = mouse_y = -1;
    object().setTag(kTouchTag);
}

// The knob's centre keeps clear of the track's ends: horizontally it runs from 0.07w to 0.93w,
// vertically from -0.97h at value 0 up to -0.03h at 1. With w = 200 and value 0.5 it sits at 14 +
// 86 = 100, the middle.
platform::Vec2 ui_slider::knobPosition(int direction, float value, float w, float h) {
    if (direction == 0) return {0.07f * w + 0.86f * w * value, -0.5f * h};
    return {0.5f * w, 0.94f * h * (value - 1) - 0.03f * h};
}

void ui_slider::relist() {
    const float w = m_rect.width, h = m_rect.height;
    set_ui_uv(0, 0, w, h, material_dlg, {0, 1}, &object());
    const float side = knobSide(m_direction, w, h);
    // The knob's mesh depends only on the track's size, so a mere change of value moves the
    // existing knob. m_rectOld, stored at the end, is what the next call compares with.
    if (!m_button || m_rect.width != m_rectOld.width || m_rect.height != m_rectOld.height) {
        m_button = set_ui(0, 0, side, side, material, {0.5f, 0.5f}, m_button);
        m_button->setName("tag");
        m_button->transform().setParent(&transform(), false);
    }
    const platform::Vec2 k = knobPosition(m_direction, m_speed, w, h);
    m_button->transform().setLocalPosition({k.x, k.y, -0.01f});
    m_button->transform().setLocalScale({1, 1, 1});
    putOnPanelLayer(*m_button);
    if (material_dlg) {
        const platform::ScreenInfo& screen = platform::screen();
        platform::Material& m = *material_dlg;
        m.setInt("_direction", m_direction);
        m.setFloat("_start_x", ui_start_x);
        m.setFloat("_start_y", ui_start_y);
        m.setFloat("_width", ui_x - ui_start_x);
        m.setFloat("_height", ui_y - ui_start_y);
        m.setFloat("_pos", m_speed);
        m.setFloat("_screenWidth", static_cast<float>(screen.width));
        m.setFloat("_screenHeight", static_cast<float>(screen.height));
        m.setColor("_color", kFilledColour);
        m.setColor("_bgColor", kEmptyColour);
    }
    replaceMeshCollider(object());
    putOnPanelLayer(object());
    m_rectOld = m_rect;
}

platform::Rect ui_slider::screenBox() const {
    if (ui_x < ui_start_x || ui_y < ui_start_y) return {};
    const platform::ScreenInfo& screen = platform::screen();
    const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
    float x0 = ui_start_x * W, y0 = ui_start_y * H, x1 = ui_x * W, y1 = ui_y * H;
    if (m_button) {
        const platform::Vec3 at = m_button->transform().position();
        // The knob is 1.1 times the track's thickness, so a track 40 thick has a knob reaching 22
        // from its centre, 2 past each side.
        const float half = 0.5f * knobSide(m_direction, m_rect.width, m_rect.height) * transform().lossyScale().x;
        x0 = std::min(x0, bufferTemp::gameXtoScreen(at.x - half));
        x1 = std::max(x1, bufferTemp::gameXtoScreen(at.x + half));
        y0 = std::min(y0, bufferTemp::gameYtoScreen(at.y - half));
        y1 = std::max(y1, bufferTemp::gameYtoScreen(at.y + half));
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

float ui_slider::valueAt(float x, float y) const {
    const platform::ScreenInfo& screen = platform::screen();
    const platform::Vec3 P = transform().position();
    float v = 0;
    if (m_direction == 0) {
        const float span = ui_x - ui_start_x;
        // On a screen 1000 wide, with a span of 0.2 and the left edge at 300, x = 400 gives 100 /
        // 1000 / 0.2 = 0.5. A span of zero or less yields 0 and avoids the division.
        v = span > 0 ? (x - bufferTemp::gameXtoScreen(P.x)) / static_cast<float>(screen.width) / span : 0;
    } else {
        const float span = ui_y - ui_start_y;
        // The track's lower edge: the slider's height below its position, at its world scale.
        const float h = m_rect.height * transform().lossyScale().y;
        v = span > 0 ? (y - bufferTemp::gameYtoScreen(P.y - h)) / static_cast<float>(screen.height) / span : 0;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

void ui_slider::onMouse(float x, float y, int type, int /*tools*/) {
    if (type == kPointerPress) {
        mouse_x = start_x = x;
        mouse_y = start_y = y;
        mouse_t = 1;
    } else if (type == kPointerMove) {
        // Only a move that follows a press drags the knob; a release clears mouse_t and leaves the
        // value of the last press or move.
        if (mouse_t <= 0) return;
        mouse_t += 1;
    } else if (type == kPointerRelease) {
        mouse_x = mouse_y = -1;
        mouse_t = 0;
        return;
    } else {
        return;
    }
    if (material_dlg) material_dlg->setInt("_direction", m_direction);
    m_speed = valueAt(x, y);
    if (material_dlg) material_dlg->setFloat("_pos", m_speed);
    relist();
    mirrorTwin();
}

void ui_slider::mirrorTwin() {
    // The column's sliders and their namesakes in the toolbar and on the plane show one value.
    const std::string& name = object().name();
    const std::string twin = name.ends_with('_') ? name.substr(0, name.size() - 1) : name + "_";
    platform::SceneObject* o = scene().find(twin);
    auto* other = o ? o->getComponent<ui_slider>() : nullptr;
    // Equal values end the exchange, and the twin is laid out directly, without its own onMouse,
    // so the update does not bounce back.
    if (!other || other->m_speed == m_speed) return;
    other->m_speed = m_speed;
    other->relist();
}

}  // namespace gesso
