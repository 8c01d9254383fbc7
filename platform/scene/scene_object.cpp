/*
 * Ties components to their object and to the scene's flat list. The object owns the components
 * through unique_ptr while the scene holds plain pointers, so whatever frees a component must
 * unregister it first.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name)
    : m_scene(scene), m_name(std::move(name)), m_transform(*this) {}

SceneObject::~SceneObject() {
    for (auto& c : m_components) m_scene.unregisterComponent(c.get());
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (!t->object().m_active) return false;
    return true;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    // Set before registration, because the scene's passes and the component's own accessors follow
    // m_object without a null check.
    component->m_object = this;
    m_scene.registerComponent(component.get());
    m_components.push_back(std::move(component));
}

void SceneObject::detachComponent(Component* component) {
    // Called while the component is still attached, so it can use its object; the erase below then
    // frees it.
    component->onDestroy();
    m_scene.unregisterComponent(component);
    m_components.erase(
        std::remove_if(m_components.begin(), m_components.end(), [&](const auto& c) { return c.get() == component; }),
        m_components.end());
}

Transform& Component::transform() const { return m_object->transform(); }
Scene& Component::scene() const { return m_object->scene(); }
TaskHandle Component::startTask(Task task) { return scene().tasks().start(std::move(task), m_object); }

}  // namespace platform
