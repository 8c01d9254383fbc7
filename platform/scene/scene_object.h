#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/render_layers.h"
#include "platform/scene/transform.h"

namespace platform {

class Scene;

// A named thing in the scene: a transform, a tag, a render layer, an active flag and components.
// Objects are made and owned by the Scene; hold them by pointer and find them by name.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(const std::string& tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    // Active on its own; an object is active in the scene only when its parents are too.
    bool activeSelf() const { return m_active; }
    bool activeInHierarchy() const;
    void setActive(bool active) { m_active = active; }

    // Destroy was asked for; the object goes at the end of the frame.
    bool destroyPending() const { return m_destroyPending; }
    // Which additively loaded scene made this object (empty for the main scene).
    const std::string& sceneName() const { return m_sceneName; }
    void setSceneName(std::string name) { m_sceneName = std::move(name); }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return m_scene; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    T* getComponentInChildren() const;

    template <class T>
    void removeComponent() {
        for (auto it = m_components.begin(); it != m_components.end(); ++it)
            if (dynamic_cast<T*>(it->get())) {
                detachComponent(it->get());
                return;
            }
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    void detachComponent(Component* component);

    Scene& m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    std::string m_sceneName;
    int m_layer = render_layer::kDefault;
    bool m_active = true;
    bool m_destroyPending = false;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* SceneObject::getComponentInChildren() const {
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : m_transform.children())
        if (T* t = child->object().getComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace platform
