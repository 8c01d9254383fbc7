/*
 * Registers the template families with a scene and makes objects from them by name; a name must be
 * registered in that same scene before it is asked for.
 */
#include "ui/templates/interface_templates.h"

#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "ui/settings/draw_ui.h"
#include "ui/dialogs/dialog_templates.h"

namespace gesso {

void registerInterfaceTemplates(platform::Scene& scene) {
    registerNoteTemplates(scene);
    registerToolbarTemplates(scene);
    registerSettingsTemplates(scene);
    registerDialogTemplates(scene);
}

platform::SceneObject* instantiateTemplate(platform::Scene& scene, const std::string& name,
                                           platform::Transform* parent) {
    // An unknown name stops here and never reaches instantiate, so callers must check for nullptr.
    if (!scene.hasTemplate(name)) {
        platform::logWarning("no template named \"", name, "\"");
        return nullptr;
    }
    return scene.instantiate(name, parent);
}

}  // namespace gesso
