/*
 * Prepares the layer menu's object for touch handling and finds the overlay element that holds the
 * thumbnails.
 */
#include "ui/dialogs/ui_menu.h"

#include "platform/engine/engine.h"
#include "platform/gpu/material.h"
#include "platform/overlay/overlay.h"
#include "platform/scene/scene.h"

namespace gesso {

void ui_menu::start() {
    ui_touch::start();
    if (material_dlg) material_dlg->setFloat("_a", 0);
    m_x = m_y = 0;
    mouse_x = mouse_y = -1;
    object().setTag(kTouchTag);
    m_speed = 0;
    m_rect = {0, 0, 1, 1};
}

void ui_menu::onButton(const std::string& command) {
    if (command != "clear_menu") return;
    itemList.clear();
    infoList.clear();
    imageList.clear();
}

platform::Element* ui_menu::thumbnailParent() {
    // Looked up by the scene object's own name, so renaming the object or the overlay button alone
    // makes this null.
    platform::Overlay* overlay = platform::currentOverlay();
    return overlay ? overlay->find(object().name()) : nullptr;
}

}  // namespace gesso
