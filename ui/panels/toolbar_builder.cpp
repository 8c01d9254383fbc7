/*
 * Makes toolbar objects from a template, hangs icon buttons on them and writes the material
 * properties that follow the layout and the selection. addIconButton only has the strip adopt a
 * button; a later relist() of the strip sizes and places it. That layout also measures the screen
 * bounds that pushBackgroundProperties reads, so the push belongs after it. showSelection works
 * from m_index and has to be called again when that changes.
 */
#include "ui/panels/toolbar_builder.h"

#include "platform/engine/screen.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "ui/materials/ui_programs.h"
#include "ui/panels/ui_tools.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

ui_tools* makeToolbar(platform::Scene& scene, const std::string& name, int direction) {
    platform::SceneObject* o = instantiateTemplate(scene, "toolbar");
    if (!o) return nullptr;
    o->setName(name);
    auto* tools = o->getComponent<ui_tools>();
    tools->m_direction = direction;
    return tools;
}

platform::SceneObject* addIconButton(ui_tools& toolbar, const std::string& command, std::string_view icon,
                                     platform::Vec2 size, float dpi) {
    // Each button gets a material of its own, because showSelection writes "_a" per button; on a
    // shared one the last write would set them all.
    auto material = toolbar.material_button ? std::make_shared<platform::Material>(*toolbar.material_button)
                                            : makeUiMaterial(toolbar.scene(), kIconProgram);
    if (material) {
        if (auto texture = iconTexture(toolbar.scene(), icon, dpi)) material->setTexture("_tex", texture);
        material->setColor("_Color", {1, 1, 1, 1});
        material->setFloat("_a", kIconAlphaIdle);
    }
    platform::SceneObject* button = toolbar.set_ui(0, 0, size.x, size.y, material, {0.5f, 0.5f}, nullptr);
    // The strip centres a button on its own line when its record has the pivot (0.5, 0).
    return toolbar.addButton(command, button, {0.5f, 0, size.x, size.y}, 0);
}

void pushBackgroundProperties(ui_touch& panel, int direction, std::shared_ptr<const platform::Texture> backdrop,
                              float alpha, float cornerScale) {
    if (!panel.material_dlg) return;
    const platform::ScreenInfo& screen = platform::screen();
    platform::Material& m = *panel.material_dlg;
    m.setInt("_direction", direction);
    m.setFloat("_start_x", panel.ui_start_x);
    m.setFloat("_start_y", panel.ui_start_y);
    // The bounds are fractions of the screen: edges at 0.25 and 0.75 give a width of 0.5. Before
    // the first screen-mapped quad they hold the sentinels, and the difference would be -200.
    m.setFloat("_width", panel.ui_x - panel.ui_start_x);
    m.setFloat("_height", panel.ui_y - panel.ui_start_y);
    m.setFloat("_pos", 0);
    m.setFloat("_screenWidth", static_cast<float>(screen.width));
    m.setFloat("_screenHeight", static_cast<float>(screen.height));
    if (backdrop) m.setTexture("_img", std::move(backdrop));
    m.setFloat("_a", alpha);
    m.setFloat("_scale", cornerScale);
}

void showSelection(ui_tools& toolbar) {
    for (std::size_t i = 0; i < toolbar.m_list.size() && i < toolbar.rectList.size(); ++i) {
        if (toolbar.rectList[i].at("type") != ui_tools::kPlainButton) continue;
        auto* renderer = toolbar.m_list[i]->getComponent<platform::MeshRenderer>();
        if (!renderer || !renderer->material()) continue;
        // With m_index at -1 no button matches, so the plain ones all go idle.
        const bool selected = static_cast<int>(i) == toolbar.m_index;
        renderer->material()->setFloat("_a", selected ? kIconAlphaSelected : kIconAlphaIdle);
    }
}

}  // namespace gesso
