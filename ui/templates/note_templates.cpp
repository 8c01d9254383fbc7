// The note toast's templates: the standard panel "noteText_show", the plainer "noteText" and the
// note line "noteLine". Each is a frosted overlay pane (ui_overlay_pane, fed by config_mat) with a
// white label; the overlay elements are made when the toast attaches the panel to "Canvas_item".

#include "platform/scene/scene.h"
#include "ui/frosted/config_mat.h"
#include "ui/materials/ui_programs.h"
#include "ui/notes/note_panel.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

namespace {

platform::SceneObject& notePane(platform::Scene& scene, platform::Transform* parent, const char* name,
                                float minWidthInches, const char* id, float cornerScale) {
    platform::SceneObject& o = scene.create(name, parent);
    auto& panel = o.addComponent<NotePanel>();
    panel.m_minWidthInches = minWidthInches;
    panel.m_material = makeUiMaterial(scene, kOverlayPaneProgram);
    auto& feeder = o.addComponent<config_mat>();
    feeder.m_id = id;
    feeder.m_scale = cornerScale;
    return o;
}

// The standard panel: wide enough to read as a panel, rounded like the toolbars.
platform::SceneObject& noteTextShow(platform::Scene& scene, platform::Transform* parent) {
    return notePane(scene, parent, "noteText_show", 3.0f, "", 0.22f);
}

// The other panel: as narrow as its text, on the lighter dialog glass.
platform::SceneObject& noteText(platform::Scene& scene, platform::Transform* parent) {
    return notePane(scene, parent, "noteText", 0, "dlg", 0.22f);
}

// The note line: a pill as wide as its text.
platform::SceneObject& noteLine(platform::Scene& scene, platform::Transform* parent) {
    return notePane(scene, parent, "noteLine", 0, "", 0.5f);
}

}  // namespace

void registerNoteTemplates(platform::Scene& scene) {
    scene.registerTemplate("noteText_show", noteTextShow);
    scene.registerTemplate("noteText", noteText);
    scene.registerTemplate("noteLine", noteLine);
}

}  // namespace gesso
