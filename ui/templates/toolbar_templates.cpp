// The toolbar family: "toolbar", a strip (ui_tools) with the frosted frame, the icon button and
// the marker materials. The layout of the painting screen names, fills and places its two strips.

#include "platform/gpu/material.h"
#include "platform/scene/scene.h"
#include "ui/materials/ui_programs.h"
#include "ui/panels/ui_tools.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

namespace {

platform::SceneObject& toolbar(platform::Scene& scene, platform::Transform* parent) {
    platform::SceneObject& o = scene.create("toolbar", parent);
    auto& tools = o.addComponent<ui_tools>();
    tools.material_dlg = makeUiMaterial(scene, kPaneProgram);
    tools.material_button = makeUiMaterial(scene, kIconProgram);
    tools.material = makeUiMaterial(scene, kMarkerProgram);
    if (tools.material) {
        tools.material->setColor("_Color", {1, 1, 1, kMarkerAlpha});
        tools.material->setFloat("_scale", 0.22f);
    }
    if (tools.material_dlg) {
        tools.material_dlg->setFloat("_a", 1);
        tools.material_dlg->setFloat("_scale", kToolbarCornerScale);
    }
    return o;
}

}  // namespace

void registerToolbarTemplates(platform::Scene& scene) { scene.registerTemplate("toolbar", toolbar); }

}  // namespace gesso
