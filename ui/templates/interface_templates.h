#pragma once

// The named templates of the interface, as code: one builder per template, grouped by family in
// the files of this folder, each registered with the scene by name. The names are the ones the
// screens look their objects up by.
//   note_templates.cpp     "noteText_show", "noteText", "noteLine"
//   toolbar_templates.cpp  "toolbar" (a strip with its frame, button and marker materials)

#include <string>

namespace platform {
class Scene;
class SceneObject;
class Transform;
}  // namespace platform

namespace gesso {

// Registers every template of the interface with the scene.
void registerInterfaceTemplates(platform::Scene& scene);

// The families, each registering its own.
void registerNoteTemplates(platform::Scene& scene);
void registerToolbarTemplates(platform::Scene& scene);

// An object made from the named template, or nullptr: a name that is not registered is logged
// once, in one line that names it, and makes nothing.
platform::SceneObject* instantiateTemplate(platform::Scene& scene, const std::string& name,
                                           platform::Transform* parent = nullptr);

}  // namespace gesso
