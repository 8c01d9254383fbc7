// The fixed-rate step (stroke samples, the drying of dynamic paint, screen changes, the wheel)
// and the overlay pass (the brush outline under a hovering pen, diagnostics).

#include "canvas/buffer_temp.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "canvas/material_modes.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/gpu/gpu.h"
#include "platform/input/input.h"
#include "platform/overlay/overlay.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace gesso {

namespace {

// The brush outline: a thin light ring with a dark edge, readable on any paint.
std::shared_ptr<platform::CpuImage> makeOutlinePicture() {
    constexpr int kSide = 128;
    platform::Image ring(kSide, kSide);
    const float c = (kSide - 1) / 2.0f;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float r = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c);
            const float light = std::clamp(1.5f - std::fabs(r - (c - 3)), 0.0f, 1.0f);
            const float dark = std::clamp(1.5f - std::fabs(r - (c - 1)), 0.0f, 1.0f);
            std::uint8_t* p = ring.at(x, y);
            const float a = std::max(light, dark);
            const float v = light >= dark ? 1.0f : 0.1f;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(v * 255);
            p[3] = static_cast<std::uint8_t>(a * 220);
        }
    }
    auto image = platform::CpuImage::fromImage(ring);
    return image ? *image : nullptr;
}

}  // namespace

// Like the per-frame step, this runs from the first frame on, also on a canvas whose start-up is
// still waiting.
void bufferTemp::fixedStep() {
    platform::Input& input = platform::input();

    // 1.
    const auto& touches = input.touches();
    if (touches.size() > 2) return;
    if (touches.size() == 2 && touches[0].kind != touches[1].kind) return;

    // 2. Drying of a dynamic paint, one pass every third step.
    if (draw_update > 0) {
        draw_update -= 1;
        if (draw_update % 3 == 0 && draw_image == 0) dryingPass();
    }

    // 3.
    m_drawTools = input.penPresent();

    // 4. Screen change (a rotation, a resized window).
    const platform::ScreenInfo& screen = platform::screen();
    if (screen.width != m_screenWidth || screen.height != m_screenHeight) {
        // A surface start-up has not built yet is built for the new screen when it comes.
        if (m_target && platform::Scene::findChild(m_target->transform(), "mapShow")) rebuildSurface();
        m_screenWidth = screen.width;
        m_screenHeight = screen.height;
        updateScreenRect();
        relist_ui();
    }

    // 5. 6. 7.
    stylusScan();
    moveSampling(true);
    wheelZoom();
}

bool bufferTemp::wantsFrames() const {
    if (!startupFinished()) return true;
    if (draw_update > 0 || m_button_t > 0) return true;
    if (draw_t != 0 || !m_msgList.empty() || m_wheelPending != 0) return true;
    if (mouse_t == 1 || m_ui_dlg || m_ui_touch || m_rightMouse_t != 0) return true;
    const platform::PenState& pen = platform::input().pen();
    // The outline stays while the pen hovers (the frame on the screen shows it) and fades in
    // the frames after it leaves.
    if (m_show_range > 0 && !(pen.present && pen.inRange && pen.pressure <= 0)) return true;
    const platform::ScreenInfo& screen = platform::screen();
    return screen.width != m_screenWidth || screen.height != m_screenHeight;
}

void bufferTemp::dryingPass() {
    DrawLayer* current = currentLayer();
    if (!current || !m_layerMat || !buffer_layer) return;
    platform::Material& L = *m_layerMat;
    // buffer_layer may be the stroke colour's target too (sheet.cpp): it is blank again after
    // the spread, and a stroke that holds paint there has the spread go through a target of its
    // own. A layer without targets is blank, which the spread leaves blank.
    std::shared_ptr<platform::RenderTarget> spread = buffer_layer;
    const bool shared = buffer_layer == tempBuffer;
    if (current->hasStorage() && shared && dabRenderer().strokeOpen())
        spread = makeTarget(buffer_layer->width(), buffer_layer->height());
    if (current->hasStorage() && spread) {
        L.setFloat("light_x", 1.0f / static_cast<float>(m_width));
        L.setFloat("light_y", 1.0f / static_cast<float>(m_height));
        L.setTexture("heightMap", current->data);
        L.setTexture("old_heightMap", m_paperInfo_t);
        blitInMode(current->layer.get(), *spread, L, LayerMode::SpreadColour);
        platform::copyTexture(*spread, *current->layer);

        blitInMode(current->data.get(), *spread, L, LayerMode::SpreadHeight);
        platform::copyTexture(*spread, *current->data);
        if (shared && spread == buffer_layer) fillTarget(buffer_layer.get(), kBlankColour);
        layerChanged(*current);
    }

    if (m_shader && m_shader_id >= 0 && m_paperInfo_t && layer) {
        m_shader->setTexture(m_shader_id, "data", m_paperInfo_t);
        m_shader->setTexture(m_shader_id, "out_data", layer);
        m_shader->setFloat("m_a", -0.01f);
        m_shader->setInt("m_width", m_width);
        m_shader->setInt("m_height", m_height);
        m_shader->dispatch(m_shader_id, m_width / 32 + 1, m_height / 32 + 1, 1);
        platform::copyTexture(*layer, *m_paperInfo_t);
    }
    reDraw(0);
}

void bufferTemp::overlayPass() {
    platform::Overlay* overlay = platform::currentOverlay();
    if (!overlay) return;
    const platform::Input& input = platform::input();
    const platform::PenState& pen = input.pen();
    const platform::ScreenInfo& screen = platform::screen();

    // 1. The brush outline.
    if (pen.present && pen.inRange && pen.pressure <= 0) m_show_range = 5;
    const int before = m_show_range;
    if (m_show_range > INT_MIN) m_show_range -= 1;
    if (before > 0) {
        if (!m_draw_range) m_draw_range = makeOutlinePicture();
        const float k = m_target ? m_target->transform().lossyScale().x : 1.0f;
        float s = (m_info.m_drawWidthStart + (m_info.m_drawWidth - m_info.m_drawWidthStart) * 0.5f) *
                  static_cast<float>(m_info.size) * 1.2f * k *
                  (static_cast<float>(screen.width) / static_cast<float>(std::max(m_width, 1))) * 0.7f;
        s = std::max(s, 10.0f);
        platform::Vec2 pointer = input.mousePosition();
        if (m_drawToolsType == 1 && pen.present && pen.tip) pointer = pen.position;
        const float x = static_cast<float>(static_cast<int>(pointer.x));
        const float overlayY = static_cast<float>(screen.height) - static_cast<float>(static_cast<int>(pointer.y));
        const platform::Rect rect{static_cast<float>(static_cast<int>(x - s / 2)),
                                  static_cast<float>(static_cast<int>(overlayY - s / 2)), s, s};
        if (m_draw_range) overlay->drawTexture(rect, m_draw_range);
    }

    // 2. Diagnostics.
    if (debug_t == 1) {
        if (DrawLayer* current = currentLayer(); current && current->data)
            overlay->drawTexture({200, 0, 500, 500}, current->data);
        if (m_shape) overlay->drawTexture({0, 0, 200, 200}, m_shape);
        if (m_grain) overlay->drawTexture({100, 0, 100, 100}, m_grain);
        if (m_paint) overlay->drawTexture({200, 0, 100, 100}, m_paint);
        overlay->drawLabel({0, 0, 600, 600}, "str: " + str, 14, {1, 1, 1, 1});
    }
}

}  // namespace gesso
