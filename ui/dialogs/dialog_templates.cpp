#include "ui/dialogs/dialog_templates.h"

#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/gpu/material.h"
#include "platform/overlay/overlay.h"
#include "platform/scene/scene.h"
#include "ui/dialogs/layer_row.h"
#include "ui/dialogs/list_note.h"
#include "ui/dialogs/ui_dlg.h"
#include "ui/dialogs/ui_menu.h"
#include "ui/materials/ui_programs.h"

namespace gesso {

namespace {

// The list dialog: the mask and the gallery's frame dim what lies behind them, the strip is a
// faint band behind the items, and the items are lit like the canvas paper (the engine's paper
// material when there is one, so the previews show their relief as the canvas would).
platform::SceneObject& listDialog(platform::Scene& scene, platform::Transform* parent) {
    platform::SceneObject& o = scene.create("ui_lib", parent);
    auto& dialog = o.addComponent<ui_dlg>();
    dialog.material_dlg = makeUiMaterial(scene, kDialogProgram);
    dialog.material_button = makeUiMaterial(scene, kMaskProgram);
    if (dialog.material_button) {
        dialog.material_button->setColor("_bgColor", {1, 1, 1, 0.06f});
        dialog.material_button->setColor("_color", {1, 1, 1, 0.12f});
        dialog.material_button->setFloat("_a", 1);
    }
    platform::SceneObject* buffer = scene.find("buffer");
    if (auto* engine = buffer ? buffer->getComponent<bufferTemp>() : nullptr; engine && engine->m_paper_mat)
        dialog.material = std::make_shared<platform::Material>(*engine->m_paper_mat);
    return o;
}

platform::SceneObject& noteImage(platform::Scene& scene, platform::Transform* parent) {
    platform::SceneObject& o = scene.create("noteImage", parent);
    o.addComponent<ListNote>();
    return o;
}

platform::SceneObject& layerThumbnail(platform::Scene& scene, platform::Transform* parent) {
    platform::SceneObject& o = scene.create("layer_ui", parent);
    o.addComponent<LayerRow>();
    return o;
}

}  // namespace

void registerDialogTemplates(platform::Scene& scene) {
    scene.registerTemplate("ui_lib", listDialog);
    scene.registerTemplate("noteImage", noteImage);
    scene.registerTemplate("layer_ui", layerThumbnail);
}

void buildLayerMenu(platform::Scene& scene) {
    platform::SceneObject* o = scene.find("layer_button");
    if (!o) o = &scene.create("layer_button");
    if (!o->getComponent<ui_menu>()) o->addComponent<ui_menu>().material_dlg = makeUiMaterial(scene, kMaskProgram);
    // A tap on the button still reaches the engine as its command; the thumbnails find the menu.
    if (platform::Overlay* overlay = platform::currentOverlay())
        if (platform::Element* button = overlay->find("layer_button")) button->setObject(o);
}

}  // namespace gesso
