/*
 * Feeds overlay pictures the textures and numbers their shaders read. config_mat gives its picture
 * a private material at start and refills it on each fixed step, so a field changed on the
 * component shows from the next step. config_text replaces a label's text once, at start. ui_uv
 * waits a frame, then points its own material copy at a camera's target texture.
 */
#include "ui/frosted/config_mat.h"

#include <algorithm>

#include "canvas/buffer_temp.h"
#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/text_element.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "ui/strings/strings.h"

namespace gesso {

// [SECTION] config_mat -----------------------------------------------------------------------------

void config_mat::start() {
    // Copied so that the values fed here don't reach other pictures drawn with the same material.
    if (m_picture && m_picture->material()) {
        m_pictureMaterial = std::make_shared<platform::Material>(*m_picture->material());
        m_picture->setMaterial(m_pictureMaterial);
    }
    if (m_id == "dlg") m_color = {0.4f, 0.4f, 0.4f, 0.5f};
    feed();
}

void config_mat::fixedStep() { feed(); }

// The tightest of three limits wins: 1920 x 1080 at 160 dpi gives 0.957, 2.133 and 0.749, so the
// result is 0.749.
float config_mat::dialogScale(float screenWidth, float screenHeight, float dpi) {
    float s = 0.7f * screenHeight / 790;
    s = std::min(s, 0.95f * screenWidth / 855);
    s = std::min(s, 4 * dpi / 855);
    return s;
}

void config_mat::feed() {
    if (!m_picture) return;
    const platform::ScreenInfo& screen = platform::screen();
    const auto W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
    if (m_type == 1) {
        const float s = dialogScale(W, H, screen.dpi);
        // The size excludes the scale, hence the products below: 800 wide at 0.75 covers 600 and
        // leaves 660 on either side of a 1920 screen.
        const platform::Vec2 size = m_picture->sizeDelta();
        m_picture->setScale({s, s});
        m_picture->setAnchoredPosition({(W - size.x * s) / 2, (H - size.y * s) / 2});
    }
    // Tested after the sizing, so a dialog without a material is still placed.
    if (!m_pictureMaterial) return;
    if (!m_info)
        if (platform::SceneObject* b = scene().find("buffer")) m_info = b->getComponent<bufferTemp>();
    platform::Material& m = *m_pictureMaterial;
    if (m_info && m_info->m_ui_texture) {
        m.setTexture("_ui_texture", m_info->m_ui_texture);
        m.setTexture("_img", m_info->m_ui_texture);
    }
    // Read after the dialog was scaled and moved, so the shader gets this step's rectangle.
    const platform::Rect r = m_picture->screenRect();
    m.setInt("_direction", 0);
    m.setFloat("_start_x", r.x);
    m.setFloat("_start_y", r.y);
    m.setFloat("_width", r.width);
    m.setFloat("_height", r.height);
    m.setFloat("_pos", 0);
    m.setFloat("_screenWidth", W);
    m.setFloat("_screenHeight", H);
    if (m_image) m.setTexture("_img_ui", m_image);
    m.setFloat("_a", m_t);
    m.setFloat("_scale", m_scale);
    m.setFloat("_scale_image", m_scale_image);
    m.setColor("_color", m_color);
}

// [SECTION] config_text ----------------------------------------------------------------------------

void config_text::start() {
    // The label's initial text is itself the lookup key.
    if (m_label && !m_label->text().empty()) m_label->setText(getString(m_label->text()));
}

// [SECTION] ui_uv ---------------------------------------------------------------------------------

void ui_uv::start() { startTask(show()); }

platform::Task ui_uv::show() {
    co_await platform::nextFrame();
    if (material) material = std::make_shared<platform::Material>(*material);
    if (material && m_picture) {
        if (platform::SceneObject* camObject = scene().find("cam (1)"))
            if (auto* camera = camObject->getComponent<platform::Camera>(); camera && camera->targetTexture())
                material->setTexture("_img", camera->targetTexture());
        const platform::Vec2 size = m_picture->sizeDelta();
        // A picture 320 wide gets 0.1; a zero size keeps the material's own value and avoids
        // dividing by zero.
        if (size.x > 0) material->setFloat("m_scale_x", 32 / size.x);
        if (size.y > 0) material->setFloat("m_scale_y", 32 / size.y);
        // The picture draws through exactly this one material.
        m_picture->setMaterial(material);
    }
    co_await platform::nextFrame();
}

}  // namespace gesso
