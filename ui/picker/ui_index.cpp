/*
 * Turns a press or drag on a vertical strip into a hue and passes it to the colour plane. onMouse
 * maps the pointer's height to the hue, and relist updates the shader and the marker. The strip
 * does not write the engine's colour itself: the plane does, and the marker here reads the result.
 */
#include "ui/picker/ui_index.h"

#include <algorithm>

#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/scene/scene.h"

namespace gesso {

// With a short side of 10, an inch of 1 gives 1.5, raised to 2.5, and an inch of 5 gives 7.5,
// lowered to 6.
float ui_index::stripLength(float inch, float shortSide) {
    float L = 1.5f * inch;
    if (L < 0.25f * shortSide) L = 0.25f * shortSide;
    if (L > 0.6f * shortSide) L = 0.6f * shortSide;
    return L;
}

// With centre 0 and height 4, a gy of 1 gives (1 + 2) / 4 = 0.75. A pointer past either end stays
// at 0 or 1, and a strip without height gives 0 instead of dividing by it.
float ui_index::hueAt(float gy, float centreY, float height) {
    if (height <= 0) return 0;
    return std::clamp((gy - centreY + 0.5f * height) / height, 0.0f, 1.0f);
}

void ui_index::start() {
    ui_touch::start();
    const platform::ScreenInfo& screen = platform::screen();
    const float a = std::min(bufferTemp::getScreenWidthInGame(), bufferTemp::getScreenHeightInGame());
    const float inch = bufferTemp::screenXtoGame(screen.dpi) - bufferTemp::screenXtoGame(0);
    const float L = stripLength(inch, a);
    m_x = m_y = 0;
    mouse_x = mouse_y = -1;
    object().setTag(kTouchTag);
    if (platform::SceneObject* plane = scene().find("plane"))
        if (auto* panel = plane->getComponent<ui_touch>()) {
            m_rect.x = panel->m_rect.x;
            m_rect.y = panel->m_rect.y;
        }
    m_rect.width = 0.25f * L;
    m_rect.height = L;
    // The pivot at half height puts the object's position at the strip's middle, which onMouse and
    // the marker's place both count on.
    set_ui(0, 0, m_rect.width, m_rect.height, material_button, {0, 0.5f}, &object());
    pushColour();
    replaceMeshCollider(object());
}

void ui_index::pushColour() {
    if (!material_button) return;
    material_button->setFloat("_h", _h);
    material_button->setFloat("_s", _s);
    material_button->setFloat("_v", _v);
}

void ui_index::relist() {
    pushColour();
    const float W = m_rect.width, H = m_rect.height;
    if (W <= 0 || H <= 0) return;
    // Made once, and again for a strip of another width.
    if (!m_button || m_markerSide != 0.8f * W) {
        m_markerSide = 0.8f * W;
        m_button = set_ui(0, 0, m_markerSide, m_markerSide, material, {0.5f, 0.5f}, m_button);
        m_button->setName("tag");
        if (m_button->transform().parent() != &transform()) m_button->transform().setParent(&transform(), false);
    }
    m_button->transform().setLocalPosition({0.5f * W, (_h - 0.5f) * H, -0.1f});
    m_button->transform().setLocalScale({1, 1, 1});
    if (material) material->setColor("_Color", hsvColour());
    putOnPanelLayer(*m_button);
}

platform::Color ui_index::hsvColour() const {
    if (bufferTemp* engine = buffer()) return engine->m_color;
    return {1, 1, 1, 1};
}

void ui_index::onMouse(float x, float y, int type, int /*tools*/) {
    if (type == kPointerRelease) {
        mouse_x = mouse_y = -1;
        mouse_t = 0;
        return;
    }
    if (type != kPointerPress && type != kPointerMove) return;
    mouse_x = x;
    mouse_y = y;
    mouse_t = type == kPointerPress ? 1 : mouse_t + 1;
    _h = hueAt(bufferTemp::screenYtoGame(y), transform().position().y, m_rect.height);
    // The plane goes first: its relist writes the new colour to the engine, and the relist below
    // paints the marker with it. Only the hue is replaced, so the plane keeps its own saturation
    // and value.
    if (platform::SceneObject* planeObject = scene().find("plane"))
        if (PointerReceiver* plane = bufferTemp::receiverOf(planeObject)) {
            platform::Vec3 c = plane->hsv();
            c.x = _h;
            plane->setHsv(c);
            plane->relist(1);
        }
    if (material_button) material_button->setFloat("_h", _h);
    relist();
}

}  // namespace gesso
